#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Marks a colour element: the colour it must end up with.
class FlagPaintColor : public ComponentT<FlagPaintColor> {
public:
    Color correctColor = Color::White();
};
