#pragma once
// Blinks a sprite between two colours: color1 → color2 and back, 0.9 s each way, for ever.
// Starts on the first Start and on every enable (the main tween engine's default easing).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SpriteRenderer;

class EffectFade : public ComponentT<EffectFade> {
public:
    static constexpr float FADE_TIME = 0.9f;  // seconds each way

    Color color1 = Color::White();
    Color color2{1, 1, 1, 0};
    SpriteRenderer* spriteRenderer = nullptr;  // on the same object, found when created

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Blink();
};
