/*
 * Checks the easing curves by their ends, by known values in between, by symmetry and by their
 * optional shape arguments. Curves are reached in two ways: CurveOf gives the bare formula, tested
 * with a small tolerance, while Evaluate is what tweens use and must clamp t and hit 0 and 1
 * exactly. Failure messages carry NameOf where one loop covers many curves.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {
// Lets the loop below walk the enum by number, which needs its values to run from 0 to EASE_COUNT
// - 1 without gaps.
Ease EaseAt(int i) { return static_cast<Ease>(i); }
}  // namespace

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease e = EaseAt(i);
        Easing::Curve f = Easing::CurveOf(e);
        // The curves themselves: a wrong sign or constant shows here.
        EXPECT_NEAR(f(0), 0.0f, 1e-6f) << Easing::NameOf(e);
        EXPECT_NEAR(f(1), 1.0f, 1e-6f) << Easing::NameOf(e);
        // What tweens use lands exactly, whatever the rounding of the formula.
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.0f) << Easing::NameOf(e);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.0f) << Easing::NameOf(e);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f) << Easing::NameOf(e);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f) << Easing::NameOf(e);
    }
}

TEST(Ease, CurvesPassThroughTheirKnownPoints) {
    // The points follow from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InExpo
    // there is 2^-5 = 0.03125. OutBounce appears twice because 0.5 and 0.8 fall in different arcs
    // of its piecewise curve.
    struct Case {
        Ease ease;
        float t, want;
    } cases[] = {
        {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},     {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},    {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},       {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},       {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},    {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.25f, 0.01196944f},
        {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},        {Ease::InBounce, 0.5f, 0.234375f},
    };
    // The clamp applies to t, not to the result: InBack at 0.5 is below 0 and OutBack is above 1.
    for (auto [ease, t, want] : cases) EXPECT_NEAR(Easing::Evaluate(ease, t), want, 1e-5f) << Easing::NameOf(ease);

    // Every in-out curve is symmetric about its middle.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutElastic, Ease::InOutBack, Ease::InOutBounce})
        EXPECT_NEAR(Easing::Evaluate(e, 0.5f), 0.5f, 1e-6f) << Easing::NameOf(e);
}

TEST(Ease, InCurvesMirrorTheirOutCurves) {
    struct Pair {
        Ease in, out;
    } pairs[] = {{Ease::InSine, Ease::OutSine}, {Ease::InQuad, Ease::OutQuad}, {Ease::InCubic, Ease::OutCubic},
                 {Ease::InQuart, Ease::OutQuart}, {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
                 {Ease::InCirc, Ease::OutCirc}, {Ease::InBack, Ease::OutBack}, {Ease::InBounce, Ease::OutBounce}};
    // An in curve is its out curve turned half round. InQuad at 0.25 gives 0.0625 and OutQuad at
    // 0.75 gives 0.9375, which sum to 1. t takes ten values from 0.05 to 0.95, so the ends are
    // left to the first test.
    for (auto [in, out] : pairs)
        for (float t = 0.05f; t < 1; t += 0.1f)
            EXPECT_NEAR(Easing::Evaluate(in, t) + Easing::Evaluate(out, 1 - t), 1.0f, 1e-5f)
                << Easing::NameOf(in) << " t=" << t;
}

TEST(Ease, BackOvershootAndElasticShapeCanBeChosen) {
    // Without overshoot, Back is the cubic.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        // A passed 0 has to count as a real overshoot, not as a request for the default: at t =
        // 0.5 OutCubic gives 0.875, while OutBack with its default gives 1.0877.
        EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, t, 0), Easing::OutCubic(t), 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(Ease::InBack, t, 0), Easing::InCubic(t), 1e-6f);
    }
    // More overshoot goes further past the end.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.6f, 4), Easing::Evaluate(Ease::OutBack, 0.6f));
    // A larger amplitude swings further; the ends stay put.
    EXPECT_GT(std::abs(Easing::Evaluate(Ease::OutElastic, 0.1f, 3, 0.3f) - 1),
              std::abs(Easing::Evaluate(Ease::OutElastic, 0.1f) - 1));
    // The end is exact whatever amplitude and period are given.
    EXPECT_EQ(Easing::Evaluate(Ease::OutElastic, 1, 3, 0.5f), 1.0f);
}
