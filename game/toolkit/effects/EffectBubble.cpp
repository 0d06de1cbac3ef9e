/*
 * Steps a stored scale up or down each frame and writes it to x and y.
 */
#include "game/toolkit/effects/EffectBubble.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void EffectBubble::OnEnable() { scale = transform()->localScale().x; }

void EffectBubble::Update() {
    float dt = Time::deltaTime;
    if (isBigger)
        scale += dt * speed;
    else
        scale -= dt * speed;
    // Tested after the step, so a limit can be passed by one frame's change.
    if (isBigger && scale > maxScale) isBigger = false;
    if (scale < minScale) isBigger = true;
    transform()->SetLocalScale({scale, scale, 0});
}
