/*
 * Names the two views, with fixed values in 32 bits.
 */
#pragma once
#include <cstdint>

enum class GameSceneName : int32_t { Gameplay = 0, Map = 1 };
