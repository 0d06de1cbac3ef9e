#pragma once
// What one gameplay background is: its id, the country it shows, the line the ticket offers it
// with, its ticket picture (also the chooser's thumbnail) and whether it is free.
#include <string>

#include "engine/render/Sprite.h"
#include "game/core/BackgoundID.h"

struct BackgroundData {
    BackgoundID id = BackgoundID::Deafult;
    std::string countryName;
    std::string description;
    SpritePtr sprite;         // small: kept loaded for the chooser and the ticket
    bool needUnlock = false;  // false: free from the start
};
