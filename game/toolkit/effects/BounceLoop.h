#pragma once
// Grows and shrinks its object between two x scales at a steady rate, all three axes together.
#include "engine/core/Component.h"

class BounceLoop : public ComponentT<BounceLoop> {
public:
    float speed = 4;          // scale units per second; its sign is the current direction
    float smallSize = 0.9f;   // turning points, on the x scale
    float largeSize = 1.1f;

protected:
    void OnEnable() override;
    void Update() override;
};
