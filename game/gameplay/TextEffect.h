#pragma once
// A praise text that floats up from a finished element: it drifts toward x = 0 while it rises,
// tilts, then shrinks and fades and hides itself, ready for the object pool to hand out again.
// Its motion is a plain 2D velocity integrated each frame on the scaled clock (no gravity).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class AudioClip;
class SpriteRenderer;

class TextEffect : public ComponentT<TextEffect> {
public:
    static constexpr float COMPLETE_STEP_VOLUME = 0.4f;
    static constexpr float TILT_ANGLE = 20;       // degrees about the viewing axis
    static constexpr float TILT_TIME = 0.7f;      // seconds
    static constexpr float VANISH_TIME = 0.45f;   // seconds, shrink and fade together

    float distance = 2;           // upward speed, world units per second
    AudioClip* audio = nullptr;   // played by PlaySoundEffect
    Vector2 velocity{0, 0};       // world units per second

    void PlaySoundEffect();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ResetForReuse();

    Sequence sequence;
};
