/*
 * Moves the scale by speed × frame time and turns on the x axis alone.
 */
#include "game/toolkit/effects/BounceLoop.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void BounceLoop::OnEnable() { speed = std::fabs(speed); }

void BounceLoop::Update() {
    Transform* t = transform();
    Vector3 s = t->localScale();
    // Sets the sign rather than flipping it, so an overshoot cannot reverse twice.
    if (s.x >= largeSize) speed = -std::fabs(speed);
    if (s.x <= smallSize) speed = std::fabs(speed);
    float d = speed * Time::deltaTime;
    t->SetLocalScale({s.x + d, s.y + d, s.z + d});
}
