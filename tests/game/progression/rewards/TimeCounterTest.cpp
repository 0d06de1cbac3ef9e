// The countdown text: its forms, and timeUp firing once when it reaches zero.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/TimeCounter.h"
#include "tests/game/progression/rewards/RewardsFixture.h"

using rwtest::RewardsTest;

TEST(TimeCounterFormat, EachFormShowsTheSpansFieldsTwoDigitsEach) {
    struct Case {
        double seconds;
        TimeShowType type;
        const char* want;
    } cases[] = {
        {75.4, TimeShowType::Minutes_Seconds, "01:15"},
        {3725, TimeShowType::Full, "01:02:05"},
        {3725, TimeShowType::Minutes_Seconds, "02:05"},  // the minutes of the hour, not all of them
        {3725, TimeShowType::Minutes_Hours, "01:02"},
        {3725, TimeShowType::Seconds, "05"},
        {3725, TimeShowType::Minutes, "02"},
        {3725, TimeShowType::Hours, "01"},
        {59.99, TimeShowType::Minutes_Seconds, "00:59"},  // a second not over yet is not shown
        {600, TimeShowType::Minutes_Seconds, "10:00"},
        {0, TimeShowType::Full, "00:00:00"},
        {-3, TimeShowType::Minutes_Seconds, "00:00"},
        {90061, TimeShowType::Full, "01:01:01"},           // hours of the day: a day and 1 h shows 01
        {3725, TimeShowType(9), "01:02:05"},               // any other value is the full form
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeCounter::FormatTime(c.seconds, c.type), c.want) << c.seconds << " s, type " << int(c.type);
}

TEST_F(RewardsTest, CounterFiresTimeUpOnceAtZeroAndThenStaysThere) {
    GameObject* g = CreateUiObject("Counter");
    g->SetActive(false);
    auto* counter = g->AddComponent<TimeCounter>();
    counter->timer = CreateUiObject("Text", g->transform)->AddComponent<Text>();
    counter->message = "NEXT ";
    counter->WAIT_TIME = 1;
    int fired = 0;
    counter->timeUp.AddListener([&] { ++fired; });
    g->SetActive(true);
    EXPECT_EQ(counter->timer->text(), "NEXT 00:01") << "shown at once when activated";

    Step(59);
    EXPECT_GT(counter->second, 0);
    EXPECT_EQ(fired, 0);
    Step(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(counter->second, 0);
    EXPECT_EQ(counter->timer->text(), "NEXT 00:00");
    Step(120);
    EXPECT_EQ(fired, 1) << "once";
    EXPECT_EQ(counter->timer->text(), "NEXT 00:00");

    // A restart counts down afresh and fires again at its end.
    counter->SetTime(0.5);
    EXPECT_EQ(counter->second, 0.5);
    Step(40);
    EXPECT_EQ(fired, 2);
}
