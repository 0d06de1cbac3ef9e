#pragma once
// Squashes and stretches its button on every click (EasyEffect::Bounce, 0.1 s a phase, strength 0.2),
// always from the scale the button had when this was created, so quick taps never shrink it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Button;

class BounceOnClick : public ComponentT<BounceOnClick> {
public:
    static constexpr float BOUNCE_TIME = 0.1f;  // seconds a phase
    static constexpr float BOUNCE_STRENGTH = 0.2f;

    Button* button = nullptr;  // on the same object, found when created
    Vector2 localScale{1, 1};  // the button's (x, y) scale when created

    void Bounce();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
};
