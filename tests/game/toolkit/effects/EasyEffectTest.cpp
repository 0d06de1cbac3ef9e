/*
 * Checks EasyEffect's scale pops, its rising catch, its bounce and its running number, along with
 * the ShowHidePopup calls built on the same pops. Each test starts an effect and steps to the
 * frame before a turning point and then onto it, so an effect that is one frame early or late
 * fails. Times turn into frames at 60 a second. The number runner is checked twice: its step as a
 * plain calculation, then the text it shows as frames pass.
 */
#include <functional>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/toolkit/effects/ShowHidePopup.h"
#include "tests/game/toolkit/effects/EffectTestSupport.h"

using fxtest::DisableProbe;
using fxtest::EffectTest;

// Pops: start, out to a peak and on to the rest, `phase` frames each, on a straight line.
TEST_F(EffectTest, PopsPassTheirPeakAndRestOnTheFramesTheirSpeedGives) {
    // phase is the effect's time in frames: 0.15 s is 9, 0.2 s is 12 and 0.1 s is 6. A whole pop
    // takes two phases.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> run;
        float start, peak, rest;
        int phase;  // frames of one half at 60 frames a second
        bool activeAtEnd;
    } cases[] = {
        {"Appear 0.8/1/0.15/1.2", [](GameObject* g) { EasyEffect::Appear(g, 0.8f, 1, 0.15f, 1.2f); }, 0.8f, 1.2f, 1, 9, true},
        {"star pop-in", [](GameObject* g) { EasyEffect::Appear(g, 0, 1, 0.2f, 1.2f); }, 0, 1.2f, 1, 12, true},
        {"ShowPopup", [](GameObject* g) { ShowHidePopup::ShowPopup(g); }, 0.8f, 1.2f, 1, 9, true},
        {"HidePopup", [](GameObject* g) { ShowHidePopup::HidePopup(g); }, 1, 1.2f, 0.8f, 9, false},
        {"Disappear 1/0/0.1/1.2", [](GameObject* g) { EasyEffect::Disappear(g, 1, 0, 0.1f, 1.2f); }, 1, 1.2f, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create(c.name);
        g->SetActive(!c.activeAtEnd);  // pops in from hidden, out from shown
        // A scale that no case uses, so the check below proves that the effect set the start scale
        // itself.
        g->transform->SetLocalScale({3, 3, 3});
        c.run(g);
        if (c.activeAtEnd) {
            EXPECT_TRUE(g->activeSelf()) << "activated at once";
        }
        // z is 0 during the pop and takes the rest value when the pop ends, as the last scale
        // check shows.
        EXPECT_EQ(Scale(g), Vector3(c.start, c.start, 0));

        // With a phase of 9 this is 3 frames: from 0.8 towards 1.2 the scale is then about 0.933.
        // Five more frames stop one short of the peak, and the next one reaches it.
        Frames(c.phase / 3);  // a third of the way out: linear, not eased
        EXPECT_NEAR(Scale(g).x, c.start + (c.peak - c.start) / 3, 1e-4f);
        Frames(c.phase - c.phase / 3 - 1);
        EXPECT_LT(Scale(g).x, c.peak);
        Frames(1);
        EXPECT_FLOAT_EQ(Scale(g).x, c.peak);
        EXPECT_FLOAT_EQ(Scale(g).y, c.peak);
        // One frame before the end the object must be off its rest scale and still active, also in
        // the cases that hide it.
        Frames(c.phase - 1);
        EXPECT_NE(Scale(g).x, c.rest);
        EXPECT_TRUE(g->activeSelf());
        Frames(1);
        EXPECT_EQ(Scale(g), Vector3(c.rest, c.rest, c.rest));
        EXPECT_EQ(g->activeSelf(), c.activeAtEnd);
    }
}

TEST_F(EffectTest, DelayedAppearWaitsBeforeItActivatesAndThenPopsOnTime) {
    GameObject* star = GameObject::Create("Star");
    star->SetActive(false);
    EasyEffect::Appear(0.5f, star, 0, 1, 0.2f, 1.2f);
    // 0.5 s is 30 frames, so after 29 the star is still hidden and its scale untouched. The pop's
    // two halves of 12 frames are counted from the activation.
    Frames(29);
    EXPECT_FALSE(star->activeSelf());
    EXPECT_EQ(Scale(star), Vector3(1, 1, 1));
    Frames(1);
    EXPECT_TRUE(star->activeSelf());
    EXPECT_NEAR(Scale(star).x, 0, 1e-6f) << "popping from its start scale";
    Frames(11);
    EXPECT_LT(Scale(star).x, 1.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(star).x, 1.2f);
    Frames(12);
    EXPECT_EQ(Scale(star), Vector3(1, 1, 1));
}

// Disappear runs its action while the object is still shown; UfoCatch hides it first.
TEST_F(EffectTest, DoneActionsRunBeforeOrAfterTheObjectIsHidden) {
    // order is what the log must hold at the end: the probe adds a line when the object is
    // disabled, and the action adds one that tells whether it ran before or after. Disappear takes
    // two halves of 0.25 s and UfoCatch one flight of 0.5 s, so both last 30 frames.
    struct Case {
        const char* name;
        std::function<void(GameObject*, std::function<void()>)> run;
        int frames;
        std::vector<std::string> order;
    } cases[] = {
        {"Disappear", [](GameObject* g, std::function<void()> done) { EasyEffect::Disappear(g, 1, 0.5f, 0.25f, 1.2f, done); },
         30, {"action while active", "disabled"}},
        {"UfoCatch", [](GameObject* g, std::function<void()> done) { EasyEffect::UfoCatch(g, 900, 0.5f, done); },
         30, {"disabled", "action while inactive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        GameObject* g = GameObject::Create(c.name);
        g->transform->SetPosition({10, 100, 0});
        g->AddComponent<DisableProbe>()->log = &log;
        c.run(g, [g, &log] { log.push_back(g->activeSelf() ? "action while active" : "action while inactive"); });
        Frames(c.frames - 1);
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(g->activeSelf());
        Frames(1);
        EXPECT_EQ(log, c.order);
        EXPECT_FALSE(g->activeSelf());
        // As many frames again, to catch an action that would repeat.
        Frames(30);
        EXPECT_EQ(log.size(), 2u) << "the action runs once";
    }
}

TEST_F(EffectTest, UfoCatchShrinksToNothingWhileRisingToItsHeight) {
    GameObject* coin = GameObject::Create("Coin");
    coin->transform->SetPosition({10, 100, 0});
    EasyEffect::UfoCatch(coin, 700, 0.5f);  // no action: just the flight
    // Half of the 30 frames: y is halfway from 100 to 700 and the scale halfway from 1 to 0, so
    // both run linearly.
    Frames(15);
    EXPECT_NEAR(coin->transform->position().y, 400, 1e-3f);
    EXPECT_NEAR(Scale(coin).x, 0.5f, 1e-5f);
    Frames(15);
    EXPECT_FLOAT_EQ(coin->transform->position().y, 700);
    EXPECT_FLOAT_EQ(coin->transform->position().x, 10);
    EXPECT_EQ(Scale(coin), Vector3(0, 0, 0));
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(EffectTest, BounceSquashesStretchesAndReturnsAroundTheCurrentScale) {
    GameObject* box = GameObject::Create("GiftBox");
    // Unequal x and y show that the strength multiplies the scale of each axis and isn't added to
    // it.
    box->transform->SetLocalScale({2, 1, 1});
    EasyEffect::Bounce(box, 0.1f, 0.2f);
    struct Step {
        int frames;
        // With strength 0.2 the scale (2, 1) goes to (2 * 1.2, 1 * 0.8), then to (2 * 0.8, 1 *
        // 1.2), then back. Each leg takes 0.1 s, or 6 frames, and z is 0 at the end of each.
        Vector3 want;
    } steps[] = {{6, {2.4f, 0.8f, 0}}, {6, {1.6f, 1.2f, 0}}, {6, {2, 1, 0}}};
    for (auto [frames, want] : steps) {
        Frames(frames - 1);
        EXPECT_NE(Scale(box).x, want.x);
        Frames(1);
        EXPECT_NEAR(Scale(box).x, want.x, 1e-5f);
        EXPECT_NEAR(Scale(box).y, want.y, 1e-5f);
        EXPECT_EQ(Scale(box).z, 0);
    }
    // The first bounce ended on (2, 1), so strength 0.5 gives 2 * 1.5 = 3 and 1 * 0.5 = 0.5.
    EasyEffect::Bounce(box, 0.1f);  // default strength 0.5
    Frames(6);
    EXPECT_NEAR(Scale(box).x, 3, 1e-5f);
    EXPECT_NEAR(Scale(box).y, 0.5f, 1e-5f);
}

// The step is (to - from) * frameTime / effectTime, cut towards zero. A result of 0 becomes 1 when
// counting up and -1 otherwise, so that a count keeps moving. The function is static and needs no
// scene, hence no fixture.
TEST(EasyEffectStep, NumberRunnerStepIsTheSpanOverTheFramesTruncatedButNeverZero) {
    struct Case {
        int64_t from, to;
        float effectTime, frameTime;
        int64_t want;
    } cases[] = {
        {0, 10, 1, 1 / 60.0f, 1},          // 10 / 60 truncates to 0: one a frame
        {100, 0, 1, 1 / 60.0f, -1},        // -1.67 towards zero
        {0, 1000, 1, 1 / 60.0f, 16},       // 16.67
        {0, 600, 1, 1 / 60.0f, 10},        // exactly 10 a frame
        {0, 1000, 1, 1 / 30.0f, 33},       // slower frames, bigger steps
        {0, 60, 2, 1 / 60.0f, 1},          // 0.5
        {1000, 0, 0.5f, 1 / 60.0f, -33},
        {5, 5, 1, 1 / 60.0f, -1},          // nothing to count: the downward step
        {-50, 50, 1, 1 / 60.0f, 1},
        {0, 10, 0, 1 / 60.0f, 10},         // no time: there in one step
        {0, 10, 1, 0, 1},                  // first frame of the run, no frame time yet
    };
    for (auto c : cases)
        EXPECT_EQ(EasyEffect::TextNumberStep(c.from, c.to, c.effectTime, c.frameTime), c.want)
            << c.from << " -> " << c.to << " over " << c.effectTime << " s at " << c.frameTime << " s a frame";
}

// The first step is shown at once, before a frame has passed. From 0 to 1000 the step is 16, so
// after 62 frames the text shows 63 * 16 = 1008, and frame 63 replaces it with the exact target.
TEST_F(EffectTest, NumberRunnerCountsOneStepAFrameAndEndsExactlyOnTheTarget) {
    struct Case {
        int64_t from, to;
        float effectTime;
        const char* endText;
        std::string first;   // shown at once
        std::string last;    // the last counted value, one frame before the target
        int frames;          // until the target is shown and the count ends
    } cases[] = {
        {0, 10, 1, " pts", "1 pts", "10 pts", 10},
        {100, 0, 1, "", "99", "0", 100},
        {0, 1000, 1, "$", "16$", "1008$", 63},  // one step past, for one frame
        {50, 20, 0, "", "20", "20", 1},
    };
    GameObject* label = CreateUiObject("Coins");
    Text* text = label->AddComponent<Text>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EasyEffect::RunTextNumber(text, c.from, c.to, c.effectTime, c.endText);
        EXPECT_EQ(text->text(), c.first);
        Frames(c.frames - 1);
        EXPECT_EQ(text->text(), c.last);
        // The count's routine is still running on the last counted value and ends on the frame
        // that shows the target.
        EXPECT_EQ(world.RunningRoutineCount(), 1);
        Frames(1);
        EXPECT_EQ(text->text(), std::to_string(c.to) + c.endText);
        EXPECT_EQ(world.RunningRoutineCount(), 0);
    }
}

TEST_F(EffectTest, NumberRunnerSteadyTimelineAndItsStops) {
    GameObject* label = CreateUiObject("Score");
    Text* text = label->AddComponent<Text>();
    EasyEffect::RunTextNumber(text, 0, 10, 1);
    // The first entry is the text before any frame, so ten frames give eleven entries. 10 appears
    // twice: once as the last counted value and once as the target.
    std::vector<std::string> shown{text->text()};
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        shown.push_back(text->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "10"}));

    // The text's screen goes away mid-count: the count stops with it.
    EasyEffect::RunTextNumber(text, 0, 100, 1);
    Frames(3);
    // The count would need many more frames to reach 100, so a routine count of 0 after two frames
    // means that it stopped early.
    Destroy(label);
    Frames(2);
    EXPECT_EQ(world.RunningRoutineCount(), 0);

    // Without its host there is no count, and the log says why.
    GameObject* other = CreateUiObject("Other");
    Text* t2 = other->AddComponent<Text>();
    // A known text, so that the check below shows the refused count wrote nothing.
    t2->SetText("7");
    // The count runs on the EasyEffect component in the scene. Destroying its object clears
    // Instance, and RunTextNumber then logs a message and leaves the text alone.
    Destroy(effects->gameObject);
    Frames(1);
    EXPECT_EQ(EasyEffect::Instance, nullptr);
    EasyEffect::RunTextNumber(t2, 0, 10, 1);
    EXPECT_EQ(t2->text(), "7");
    EXPECT_EQ(logs.Texts().back(), "EasyEffect.RunTextNumber: no EasyEffect in the scene to run the count");
}
