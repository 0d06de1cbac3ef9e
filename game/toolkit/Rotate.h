#pragma once
// Spins its object about its own z axis.
#include "engine/core/Component.h"

class Rotate : public ComponentT<Rotate> {
public:
    float spinSpeed = 500;  // degrees per second of game time

protected:
    void Update() override;
};
