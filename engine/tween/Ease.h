#pragma once
// Easing curves: pure functions of normalised time t in [0, 1], f(0) = 0 and f(1) = 1.
// `Ease` names a curve (scene-set values store it); `Easing::` holds the curves themselves.
#include <cstdint>

enum class Ease : uint8_t {
    Unset,  // the engine default (OutQuad)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

constexpr Ease DEFAULT_EASE = Ease::OutQuad;
constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

namespace Easing {
using Curve = float (*)(float);

float Linear(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
float InElastic(float t);
float OutElastic(float t);
float InOutElastic(float t);
float InBack(float t);
float OutBack(float t);
float InOutBack(float t);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);

constexpr float BACK_OVERSHOOT = 1.70158f;  // ~10% overshoot
constexpr float ELASTIC_PERIOD = 0.3f;       // fraction of the duration; InOut uses 1.5x

// Back with a chosen overshoot (0: no overshoot).
float InBack(float t, float overshoot);
float OutBack(float t, float overshoot);
float InOutBack(float t, float overshoot);
// Elastic with amplitude (>= 1; smaller reads as 1) and period (<= 0: the default).
float InElastic(float t, float amplitude, float period);
float OutElastic(float t, float amplitude, float period);
float InOutElastic(float t, float amplitude, float period);

Curve CurveOf(Ease ease);  // Unset gives the default curve
const char* NameOf(Ease ease);

// The curve at t, clamped to [0, 1] and exact at both ends. `param` is the Back overshoot or the
// Elastic amplitude, `period` the Elastic period; a negative param means the curve's default.
float Evaluate(Ease ease, float t, float param = -1, float period = 0);
}  // namespace Easing
