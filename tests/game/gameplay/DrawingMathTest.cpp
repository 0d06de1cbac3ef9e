/*
 * Pins the arithmetic behind drawing: colour comparison, pen speed, return time, stepping toward a
 * point, stripe spacing and upper-casing of country names. The functions work from their arguments
 * alone, so no scene or clock is set up. Most checks sit on either side of a limit, where a
 * changed comparison or constant would show first.
 */
#include <gtest/gtest.h>

#include "game/gameplay/CountryName.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/EffectHint.h"
#include "game/gameplay/LineEffectManager.h"

using namespace DrawingMath;

TEST(DrawingMath, ColorEqualityUsesTheSumOfSquaredChannelDifferences) {
    Color base{0.5f, 0.25f, 0.75f, 1.0f};
    struct Case {
        Color other;
        bool equal;
        const char* why;
    } cases[] = {
        {base, true, "identical"},
        {{0.501f, 0.25f, 0.75f, 1.0f}, false, "0.001 in one channel"},
        {{0.500001f, 0.25f, 0.75f, 1.0f}, true, "0.000001 in one channel"},
        {{0.5f, 0.25f, 0.75f, 0.999f}, false, "alpha counts too"},
        // Each channel alone is within 1e-5, but the sum of the four squares is not.
        {{0.500006f, 0.250006f, 0.750006f, 0.999994f}, false, "four channels just under 1e-5 each"},
        {{0.500004f, 0.25f, 0.75f, 1.0f}, true, "0.000004 in one channel"},
    };
    // The sum is held against about 1e-10. A difference of 0.001 squares to 1e-6 and fails;
    // 0.000006 squares to 3.6e-11 and would pass alone, but four of them add up to 1.44e-10.
    for (const Case& c : cases) EXPECT_EQ(ColorEquals(base, c.other), c.equal) << c.why;
    EXPECT_FLOAT_EQ(COLOR_EQUAL_TOLERANCE, 9.99999944e-11f);
}

TEST(DrawingMath, SpeedDoublesAfterTheHoldTimeOrForBoostersButNeverTwice) {
    struct Case {
        DrawStatus status;
        float drawTime;
        float expected;
    } cases[] = {
        {DrawStatus::None, 0.0f, 3},         {DrawStatus::None, 0.5f, 3},         {DrawStatus::None, 0.7f, 3},
        {DrawStatus::None, 0.71f, 6},        {DrawStatus::None, 10.0f, 6},        {DrawStatus::AutoDraw, 0.0f, 6},
        {DrawStatus::AutoDraw, 5.0f, 6},     {DrawStatus::AutoComplete, 0.0f, 6}, {DrawStatus::AutoComplete, 5.0f, 6},
    };
    // The hold limit is exclusive: 0.7 s still gives 3 and 0.71 s gives 6. Auto modes start at 6
    // and stay there after 5 s instead of reaching 12.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DrawSpeed(3, c.status, c.drawTime), c.expected)
            << "status " << int(c.status) << " at " << c.drawTime << " s";
}

TEST(DrawingMath, MoveBackTakesPointFifteenTimesTheRootOfTheDistance) {
    // 0.15 times the root of 4 is 0.3, so four times the distance takes only twice as long.
    EXPECT_FLOAT_EQ(MoveBackDuration(4), 0.3f);
    EXPECT_FLOAT_EQ(MoveBackDuration(1), 0.15f);
    EXPECT_FLOAT_EQ(MoveBackDuration(0), 0.0f);
}

TEST(DrawingMath, MoveTowardsStepsByTheBudgetAndLandsExactlyWhenCloser) {
    // The target is 5 away, so a step of 1 covers a fifth of it: (0.6, 0.8).
    Vector2 a = MoveTowards({0, 0}, {3, 4}, 1);
    EXPECT_NEAR(a.x, 0.6f, 1e-6);
    EXPECT_NEAR(a.y, 0.8f, 1e-6);
    // Only about 0.14 remains, less than the budget, so the result is the target itself and can be
    // compared exactly.
    Vector2 b = MoveTowards({2.9f, 3.9f}, {3, 4}, 1);
    EXPECT_EQ(b, Vector2(3, 4));
}

TEST(StripeLayout, CopiesAreEvenlySpacedAndTheFirstRunIsProportional) {
    // Five lines over [-2, 2] sit 1 apart; the last slot (2) is left for the conveyor's wrap.
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(LineEffectManager::CopyX(k, 5, -2, 2), -2.0f + k);
    EXPECT_FLOAT_EQ(EffectHint::FirstRunTime(-2, -2, 2, 3), 3.0f);
    // One unit of the four is left, so the first run takes a quarter of 3 s.
    EXPECT_FLOAT_EQ(EffectHint::FirstRunTime(1, -2, 2, 3), 0.75f);
    EXPECT_FLOAT_EQ(EffectHint::FirstRunTime(2, -2, 2, 3), 0.0f);
}

TEST(CountryName, UpperCaseKeepsAccentsAndPunctuation) {
    EXPECT_EQ(CountryName::ToUpper("France"), "FRANCE");
    EXPECT_EQ(CountryName::ToUpper("Côte d'Ivoire"), "CÔTE D'IVOIRE");
    EXPECT_EQ(CountryName::ToUpper("São Tomé and Príncipe"), "SÃO TOMÉ AND PRÍNCIPE");
    // The division sign sits among the accented small letters, 32 above the multiplication sign,
    // so shifting that whole range would change it.
    EXPECT_EQ(CountryName::ToUpper("Åland ÷"), "ÅLAND ÷");
}
