#pragma once
#include <string>

#include "engine/render/Sprite.h"

// Who the flag belongs to; part of the level template.
struct CountryData {
    std::string countryName;  // as authored; upper case it is the countryLib key
    SpritePtr flag;           // the finished flag picture
};
