/*
 * Turns normalised time into eased progress. Evaluate is the general entry: it settles both ends,
 * uses the parametrised Back and Elastic overloads when given a param or a period, and otherwise
 * calls the plain curve that CurveOf finds in a table. That table is indexed by the Ease value, so
 * its rows have to keep the order of the enum.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float HALF_PI = PI / 2;
constexpr float TWO_PI = PI * 2;

float Pow(float b, float e) { return std::pow(b, e); }

// Gives the phase shift at which amplitude times sine is exactly 1, so the curve meets its end
// value: amplitude 1 gives period / 4, amplitude 2 gives period / 12. Raises an amplitude below 1
// in the caller's variable, since asin has no result above 1, so it must run before the amplitude
// is used.
float ElasticShift(float& amplitude, float period) {
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    return period / TWO_PI * std::asin(1 / amplitude);
}
}  // namespace

namespace Easing {
float Linear(float t) { return t; }

float InSine(float t) { return 1 - std::cos(t * HALF_PI); }
float OutSine(float t) { return std::sin(t * HALF_PI); }
float InOutSine(float t) { return -(std::cos(PI * t) - 1) / 2; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2 - t); }
// Each InOut power curve joins an In half and an Out half at 0.5; the factor 2 here, then 4, 8 and
// 16, makes the first half reach 0.5 there. 0.25 gives 0.125 and 0.75 gives 0.875.
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - Pow(-2 * t + 2, 2) / 2; }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { return 1 - Pow(1 - t, 3); }
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - Pow(-2 * t + 2, 3) / 2; }

float InQuart(float t) { return Pow(t, 4); }
float OutQuart(float t) { return 1 - Pow(1 - t, 4); }
float InOutQuart(float t) { return t < 0.5f ? 8 * Pow(t, 4) : 1 - Pow(-2 * t + 2, 4) / 2; }

float InQuint(float t) { return Pow(t, 5); }
float OutQuint(float t) { return 1 - Pow(1 - t, 5); }
float InOutQuint(float t) { return t < 0.5f ? 16 * Pow(t, 5) : 1 - Pow(-2 * t + 2, 5) / 2; }

float InExpo(float t) { return t <= 0 ? 0 : Pow(2, 10 * t - 10); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - Pow(2, -10 * t); }
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? Pow(2, 20 * t - 10) / 2 : (2 - Pow(2, -20 * t + 10)) / 2;
}

// fmax keeps a t slightly past 1 from putting a negative number under the root, which would give
// NaN.
float InCirc(float t) { return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t)); }
float OutCirc(float t) { return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1))); }
float InOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t))) / 2
                    : (std::sqrt(std::fmax(0.0f, 1 - Pow(-2 * t + 2, 2))) + 1) / 2;
}

float InElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = ELASTIC_PERIOD;
    float s = ElasticShift(a, p);
    return -(a * Pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * TWO_PI / p));
}
float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = ELASTIC_PERIOD;
    float s = ElasticShift(a, p);
    return a * Pow(2, -10 * t) * std::sin((t - s) * TWO_PI / p) + 1;
}
float InOutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = ELASTIC_PERIOD * 1.5f;
    float s = ElasticShift(a, p);
    // u runs from -1 to 1, with the In half below 0 and the Out half above; both give 0.5 at u =
    // 0.
    float u = 2 * t - 1;
    if (u < 0) return -0.5f * a * Pow(2, 10 * u) * std::sin((u - s) * TWO_PI / p);
    return 0.5f * a * Pow(2, -10 * u) * std::sin((u - s) * TWO_PI / p) + 1;
}
float InElastic(float t) { return InElastic(t, 1, ELASTIC_PERIOD); }
float OutElastic(float t) { return OutElastic(t, 1, ELASTIC_PERIOD); }
float InOutElastic(float t) { return InOutElastic(t, 1, ELASTIC_PERIOD * 1.5f); }

// Negative while t < s / (s + 1), about 0.63 for the default, which is the pull back before the
// move.
float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }
float OutBack(float t, float s) {
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
float InOutBack(float t, float s) {
    // Each half is drawn at half height, so the overshoot needs a larger factor to look the same:
    // 1.70158 becomes about 2.595, which still goes about 10% past.
    float c = s * 1.525f;
    if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
    float u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
}
float InBack(float t) { return InBack(t, BACK_OVERSHOOT); }
float OutBack(float t) { return OutBack(t, BACK_OVERSHOOT); }
float InOutBack(float t) { return InOutBack(t, BACK_OVERSHOOT); }

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) { return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }

namespace {
struct Entry {
    // Takes one float, which picks the one-argument overloads of Elastic and Back for the table.
    Curve curve;
    const char* name;
};
// Indexed by Ease; Unset shares the default's curve.
constexpr Entry kCurves[EASE_COUNT] = {
    {OutQuad, "Unset"},
    {Linear, "Linear"},
    {InSine, "InSine"},       {OutSine, "OutSine"},       {InOutSine, "InOutSine"},
    {InQuad, "InQuad"},       {OutQuad, "OutQuad"},       {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"},     {OutCubic, "OutCubic"},     {InOutCubic, "InOutCubic"},
    {InQuart, "InQuart"},     {OutQuart, "OutQuart"},     {InOutQuart, "InOutQuart"},
    {InQuint, "InQuint"},     {OutQuint, "OutQuint"},     {InOutQuint, "InOutQuint"},
    {InExpo, "InExpo"},       {OutExpo, "OutExpo"},       {InOutExpo, "InOutExpo"},
    {InCirc, "InCirc"},       {OutCirc, "OutCirc"},       {InOutCirc, "InOutCirc"},
    {InElastic, "InElastic"}, {OutElastic, "OutElastic"}, {InOutElastic, "InOutElastic"},
    {InBack, "InBack"},       {OutBack, "OutBack"},       {InOutBack, "InOutBack"},
    {InBounce, "InBounce"},   {OutBounce, "OutBounce"},   {InOutBounce, "InOutBounce"},
};
}  // namespace

Curve CurveOf(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? kCurves[i].curve : OutQuad;
}

const char* NameOf(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? kCurves[i].name : "?";
}

float Evaluate(Ease ease, float t, float param, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Zero is a valid overshoot, so a negative param marks one that was not given. A period alone
    // keeps amplitude 1; curves other than Back and Elastic ignore both values.
    if (param >= 0 || period > 0) {
        switch (ease) {
            case Ease::InBack: return InBack(t, param >= 0 ? param : BACK_OVERSHOOT);
            case Ease::OutBack: return OutBack(t, param >= 0 ? param : BACK_OVERSHOOT);
            case Ease::InOutBack: return InOutBack(t, param >= 0 ? param : BACK_OVERSHOOT);
            case Ease::InElastic: return InElastic(t, param >= 0 ? param : 1, period);
            case Ease::OutElastic: return OutElastic(t, param >= 0 ? param : 1, period);
            case Ease::InOutElastic: return InOutElastic(t, param >= 0 ? param : 1, period);
            default: break;
        }
    }
    return CurveOf(ease)(t);
}
}  // namespace Easing
