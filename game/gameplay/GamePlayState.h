#pragma once
#include <cstdint>

enum class GamePlayState : int32_t {
    Prepare = 0,  // a level is being loaded; nothing may be drawn
    Playing = 1,
    Win = 2,      // the final check passed; the win popup is up
    Lose = 3,
};
