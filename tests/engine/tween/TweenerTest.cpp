/*
 * Checks single tweens from creation to completion: timing, delays, loops, easing, value types,
 * callbacks, pausing and restarting, then the LTween front end and the transform shortcuts. The
 * usual pattern is a fresh World, a Box or GameObject as the target, and steps of 1/60 s, so a 1 s
 * tween made between frames ends on its 60th update. Linear easing is set where a value in
 * mid-flight is compared, which makes it simply elapsed time over duration; without it the default
 * OutQuad applies. Approximate checks are used on the way, exact ones for end values. Tweens need
 * a World to live in, so tables of cases build theirs inside the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/tween/LinearTween.h"
#include "tests/engine/tween/TweenTestUtil.h"

using namespace tweentest;

TEST(Tweener, EndsExactlyOnItsDeadlineCountingTheFrameItWasMadeIn) {
    World world;
    GameObject* g = Make("Pen");
    auto* host = g->AddComponent<OnFrame>();
    int doneFrame = 0;
    host->frame = 5;
    // The tween is made during frame 5's Update, and the tween update comes later in that same
    // frame, so frame 5 is already its first 1/60 s. Of its 60 updates 59 remain, which puts the
    // end on frame 64 and not 65.
    host->fn = [&] { DOMoveX(g->transform, 0.7f, 1.0f).OnComplete([&] { doneFrame = Time::frameCount; }); };
    world.StepFrames(5);
    EXPECT_GT(g->transform->position().x, 0.0f);  // frame 5 already counted
    world.StepFrames(29);                          // 30 frames: half-way, default OutQuad
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_NEAR(g->transform->position().x, 0.7f * 0.75f, 1e-4f);
    world.StepFrames(29);  // frame 63 = 5 + 58
    EXPECT_EQ(doneFrame, 0);
    EXPECT_LT(g->transform->position().x, 0.7f);
    world.StepFrames(1);  // frame 64 = 5 + 59
    EXPECT_EQ(doneFrame, 64);
    // The end value has to be written as given; start + difference * progress could miss 0.7f by a
    // rounding step.
    EXPECT_EQ(g->transform->position().x, 0.7f);  // exactly
}

TEST(Tweener, DelayWaitsThenTheRestOfTheFrameCounts) {
    World world;
    Box box;
    int startFrame = 0, doneFrame = 0;
    TweenBox(&box, 1, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { startFrame = Time::frameCount; })
        .OnComplete([&] { doneFrame = Time::frameCount; });
    world.StepFrames(29);
    EXPECT_EQ(startFrame, 0);
    // No setter call is made while the delay runs, so other code may use the value until then.
    EXPECT_EQ(box.sets, 0);
    // Frame 30 reaches the 0.5 s delay with nothing left over: OnStart fires, but the value is
    // still at its start. The next frame adds 1/60 s of a 0.5 s tween, which is 1/30.
    world.StepFrames(1);
    EXPECT_EQ(startFrame, 30);
    EXPECT_NEAR(box.v, 0.0f, 1e-4f);
    world.StepFrames(1);
    EXPECT_NEAR(box.v, 1.0f / 30, 1e-4f);
    world.StepFrames(28);
    EXPECT_EQ(doneFrame, 0);
    world.StepFrames(1);
    EXPECT_EQ(doneFrame, 60);
    EXPECT_EQ(box.v, 1.0f);
}

TEST(Tweener, LoopsCountEachStepAndEndOnTheRightValue) {
    struct Case {
        LoopType type;
        int loops;
        float at40;  // 2/3 s: a third into the second loop
        // The value after the last loop. Yoyo ends at the start after an even number of loops and
        // at the end after an odd one; Incremental adds the full distance each time, so three
        // loops from 0 to 1 end on 3.
        float final;
    } cases[] = {
        {LoopType::Restart, 3, 1.0f / 3, 1},
        {LoopType::Yoyo, 2, 2.0f / 3, 0},
        {LoopType::Yoyo, 3, 2.0f / 3, 1},
        {LoopType::Incremental, 3, 4.0f / 3, 3},
    };
    for (auto [type, loops, at40, final] : cases) {
        // Gives each row its own number in a failure message, since the loop type alone appears
        // twice.
        SCOPED_TRACE(static_cast<int>(type) * 10 + loops);
        World world;
        Box box;
        int steps = 0, completes = 0;
        TweenBox(&box, 1, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(loops, type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        world.StepFrames(29);
        EXPECT_EQ(steps, 0);
        world.StepFrames(1);
        EXPECT_EQ(steps, 1);
        world.StepFrames(10);
        EXPECT_NEAR(box.v, at40, 1e-4f);
        // 40 frames have run and a loop takes 30, so this stops one frame before the end. For two
        // loops it is 19 more frames, up to frame 59 of 60.
        world.StepFrames(loops * 30 - 41);
        EXPECT_EQ(completes, 0);
        world.StepFrames(1);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(steps, loops);
        EXPECT_EQ(box.v, final);
        EXPECT_EQ(Tween::TotalActiveTweens(), 0);
    }
}

TEST(Tweener, EndlessLoopsRunUntilStoppedAndCompleteEndsTheCurrentLoop) {
    World world;
    Box box;
    int steps = 0, completes = 0;
    Tween t = TweenBox(&box, 1, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // An endless tween has no total length and reports -1, so callers must not use Duration as a
    // time without checking it.
    EXPECT_EQ(t.Duration(), -1.0f);
    world.Advance(10.0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(steps, 20);
    world.StepFrames(15);  // a quarter into loop 21, which runs forwards
    EXPECT_NEAR(box.v, 0.5f, 1e-4f);
    // Complete cannot jump to a last loop here, so it finishes the loop under way. That one runs
    // forwards and ends on 1; in a backward loop the end would be 0. It still counts as a step and
    // fires OnComplete once.
    t.Complete();
    EXPECT_EQ(box.v, 1.0f);
    EXPECT_EQ(steps, 21);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tweener, ABigFrameRunsThroughEveryLoopEnd) {
    World world;
    Box box;
    int steps = 0, completes = 0;
    TweenBox(&box, 1, 0.05f)
        .SetLoops(4)
        .SetUpdate(true)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // Four loops take only 0.2 s of this one frame. OnStepComplete has to fire for each loop end
    // that was passed, not once per frame.
    world.Step(1.0);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(box.v, 1.0f);
}

TEST(Tweener, RelativeEndsAreOffsetsFromTheValueAtTheStart) {
    World world;
    GameObject* g = Make("Card", {2, 1, 0});
    GameObject* h = Make("Badge", {2, 1, 0});
    // The offset is added to the value found when the delay ends: 4 + 3 = 7. Taking the start at
    // creation would have given 2 + 3 = 5.
    DOMoveX(g->transform, 3, 0.5f).SetRelative().SetDelay(0.5f);
    // Without a delay the start is the position it was made with: (2, 1, 0) + (0, 2, -1) = (2, 3,
    // -1).
    DOLocalMove(h->transform, {0, 2, -1}, 0.5f).SetRelative();
    world.StepFrames(10);
    g->transform->SetPosition({4, 1, 0});  // moved during the delay: the tween starts from here
    world.Advance(1.0);
    EXPECT_EQ(g->transform->position(), Vector3(7, 1, 0));
    EXPECT_EQ(h->transform->localPosition(), Vector3(2, 3, -1));
}

TEST(Tweener, FromJumpsToTheGivenValueAtOnceAndReturns) {
    World world;
    GameObject* g = Make("Star");
    // From swaps the ends: the given 0 becomes the start and the current scale 1 the goal. The
    // start is written during the call itself, so the object is not seen at full size for a frame.
    DOScale(g->transform, 0.0f, 1.0f).From();
    EXPECT_EQ(g->transform->localScale(), Vector3(0, 0, 0));
    world.StepFrames(59);
    EXPECT_LT(g->transform->localScale().x, 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(g->transform->localScale(), Vector3(1, 1, 1));
}

TEST(Tweener, RotationTakesTheShortWayAndLandsOnTheGivenAngle) {
    struct Case {
        float from, to;
        RotateMode mode;
        // The angle expected at half time, which shows the direction taken. From 350 to 10 the
        // short way is +20, passing 360; from 10 to 350 it is -20, passing 0. FastBeyond360 takes
        // the numbers as they are and makes both full turns to 720.
        float mid;
    } cases[] = {
        {350, 10, RotateMode::Fast, 360},
        {10, 350, RotateMode::Fast, 0},
        {0, -90, RotateMode::Fast, -45},
        {270, 0, RotateMode::Fast, 315},
        {0, 720, RotateMode::FastBeyond360, 360},
    };
    for (auto [from, to, mode, mid] : cases) {
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        World world;
        GameObject* g = Make("Plane");
        g->transform->SetLocalEulerAngles({0, 0, from});
        DOLocalRotate(g->transform, {0, 0, to}, 1.0f, mode).SetEase(Ease::Linear);
        world.StepFrames(30);
        EXPECT_NEAR(g->transform->localEulerAngles().z, mid, 1e-3f);
        world.StepFrames(30);
        // The angle must read exactly as given, even when the way there led elsewhere: 350 to 10
        // travels up towards 370 but ends as 10. Angles above 360 are not wrapped either, or 720
        // would read 0.
        EXPECT_EQ(g->transform->localEulerAngles().z, to);
    }
}

TEST(Tweener, ValuesOfEveryKindInterpolate) {
    World world;
    int count = 0;
    int64_t gold = 0;
    Vector2 pos{0, 0};
    Color tint{1, 0, 0, 1};
    Color fade{0.2f, 0.4f, 0.6f, 1};
    Tween::To([&] { return count; }, [&](int v) { count = v; }, 10, 1.0f).SetEase(Ease::Linear);
    // The goal lies beyond the 32-bit range, so the value has to stay 64 bits wide all the way
    // through.
    Tween::To([&] { return gold; }, [&](int64_t v) { gold = v; }, int64_t{10'000'000'000}, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return pos; }, [&](Vector2 v) { pos = v; }, Vector2{4, -2}, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 0, 1, 0}, 1.0f).SetEase(Ease::Linear);
    // ToAlpha reads the colour again at each step and changes only its alpha, which is why the red
    // set from outside below survives to the end.
    Tween::ToAlpha([&] { return fade; }, [&](Color c) { fade = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    world.StepFrames(30);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(gold, 5'000'000'000);
    EXPECT_NEAR(pos.x, 2.0f, 1e-4f);
    EXPECT_NEAR(pos.y, -1.0f, 1e-4f);
    EXPECT_NEAR(tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.b, 0.5f, 1e-4f);
    EXPECT_NEAR(fade.a, 0.5f, 1e-4f);
    fade.r = 0.9f;  // someone else recolours it: the alpha tween keeps that
    world.StepFrames(30);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(gold, 10'000'000'000);
    EXPECT_EQ(pos, Vector2(4, -2));
    EXPECT_EQ(tint, Color(0, 0, 1, 0));
    EXPECT_EQ(fade, Color(0.9f, 0.4f, 0.6f, 0));
}

TEST(Tweener, CurvesShapeTheMotion) {
    struct Case {
        // A maker instead of a finished tween, because each tween must be created after its case's
        // own World exists.
        std::function<Tween(Box*)> make;
        float atHalf;
    } cases[] = {
        {[](Box* b) { return TweenBox(b, 1, 1); }, 0.75f},  // default OutQuad
        {[](Box* b) { return TweenBox(b, 1, 1).SetEase(Ease::Unset); }, 0.75f},
        {[](Box* b) { return TweenBox(b, 1, 1).SetEase(Easing::InQuad); }, 0.25f},
        {[](Box* b) { return TweenBox(b, 1, 1).SetEase([](float t) { return t * t * t; }); }, 0.125f},
        {[](Box* b) { return TweenBox(b, 1, 1).SetEase(Ease::InOutSine); }, 0.5f},
        {[](Box* b) { return TweenBox(b, 1, 1).SetEase(Ease::OutBack, 0.0f); }, 0.875f},  // = OutCubic
    };
    for (auto& c : cases) {
        World world;
        Box box;
        // The returned handle is dropped here, and the tween runs on regardless.
        c.make(&box);
        world.StepFrames(30);
        EXPECT_NEAR(box.v, c.atHalf, 1e-4f);
        world.StepFrames(30);
        EXPECT_EQ(box.v, 1.0f);
    }
    World world;
    Box box;
    TweenBox(&box, 1, 1).SetEase(Ease::OutBack);
    // At three quarters of its time the curve is above its goal, so eased values must not be
    // limited to the range between start and end.
    world.StepFrames(45);
    EXPECT_GT(box.v, 1.0f);  // overshoots before it settles
}

TEST(Tweener, VirtualFloatsFeedTheirCallback) {
    World world;
    std::vector<float> seen;
    Tween::Virtual(10, 20, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    world.Advance(2.0);
    // One call per update and none for the start value or after the end: 120 frames pass but 60
    // values arrive, the first already 1/60 of the way. This one is an assert because front and
    // back need a vector that is not empty.
    ASSERT_EQ(seen.size(), 60u);
    EXPECT_NEAR(seen.front(), 10 + 10.0f / 60, 1e-4f);
    EXPECT_EQ(seen.back(), 20.0f);
}

TEST(Tweener, UnscaledTweensAndDelayedCallsRunAtTimeScaleZero) {
    World world;
    Time::timeScale = 0;
    Box scaled, unscaled;
    int realtimeCall = 0, gameTimeCall = 0;
    TweenBox(&scaled, 1, 1);
    TweenBox(&unscaled, 1, 1).SetUpdate(true);
    Tween::DelayedCall(0.5f, [&] { realtimeCall = Time::frameCount; });  // ignores the time scale by default
    // With false the call follows the game clock, so at time scale 0 it is held back, not dropped.
    Tween::DelayedCall(0.5f, [&] { gameTimeCall = Time::frameCount; }, false);
    world.StepFrames(29);
    EXPECT_EQ(realtimeCall, 0);
    world.StepFrames(1);
    EXPECT_EQ(realtimeCall, 30);
    // Frame 120: the unscaled tween has long had its 60 frames, while the scaled one has not left
    // 0.
    world.StepFrames(90);
    EXPECT_EQ(unscaled.v, 1.0f);
    EXPECT_EQ(scaled.v, 0.0f);
    EXPECT_EQ(gameTimeCall, 0);

    Time::timeScale = 1;
    // The game clock starts to count only now. Half a second from frame 120 is frame 150, and the
    // scaled tween needs another 30 frames after that.
    world.StepFrames(29);
    EXPECT_EQ(gameTimeCall, 0);
    world.StepFrames(1);
    EXPECT_EQ(gameTimeCall, 150);
    world.StepFrames(30);
    EXPECT_EQ(scaled.v, 1.0f);
}

TEST(Tweener, CallbacksFireInTheirOrder) {
    World world;
    Box box;
    std::vector<std::string> log;
    // A loop lasts two frames, so both loops are over on frame 4, and the two spare frames must
    // add nothing to the log. In a frame that ends a loop, update comes before step; in the last
    // one, complete and then kill follow. OnKill therefore fires on a natural end too, as long as
    // the tween is not kept.
    TweenBox(&box, 1, 2.0f / 60)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    world.StepFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "step", "update", "update", "step",
                                             "complete", "kill"}));
}

TEST(Tweener, ATweenMadeInACallbackStartsCountingInTheNextUpdate) {
    World world;
    Box first, second, whole;
    int secondDone = 0, wholeDone = 0;
    float secondAtItsBirth = -1;
    TweenBox(&first, 1, 0.5f).OnComplete([&] {
        // Made while the tweens are being updated, so it must sit out the rest of that update. If
        // it counted frame 30 as well, it would end on frame 59, ahead of the 1 s tween.
        TweenBox(&second, 1, 0.5f).OnComplete([&] { secondDone = Time::frameCount; });
    });
    TweenBox(&whole, 1, 1.0f).OnComplete([&] { wholeDone = Time::frameCount; });
    world.StepFrames(30);
    secondAtItsBirth = second.v;
    EXPECT_EQ(second.sets, 0);  // made this frame, not yet run
    world.StepFrames(29);
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(wholeDone, 0);
    world.StepFrames(1);
    EXPECT_EQ(secondDone, 60);  // a 0.5 s + 0.5 s chain ends with the 1 s tween
    EXPECT_EQ(wholeDone, 60);
    EXPECT_EQ(secondAtItsBirth, 0.0f);
}

TEST(Tweener, CallbacksMayReplaceThemselvesOrStopTheirTween) {
    World world;
    Box box;
    int firstCalls = 0, secondCalls = 0, completes = 0;
    Tween t = TweenBox(&box, 1, 1);
    // The handle is captured by value, so the callback does not depend on the local variable.
    t.OnUpdate([&, t] {
        ++firstCalls;
        // Replaces the callback that is running at this moment, so the old one must stay alive
        // until it returns. The new one is first called in the next frame: one call of the old in
        // frame 1, then three of the new in frames 2 to 4, where the kill ends it without
        // OnComplete.
        t.OnUpdate([&, t] {
            if (++secondCalls == 3) t.Kill();
        });
    });
    t.OnComplete([&] { ++completes; });
    world.StepFrames(10);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());

    // Complete from inside its own update waits for the step to return, then ends it once.
    Box other;
    Tween u = TweenBox(&other, 5, 1);
    int uCompletes = 0;
    u.OnUpdate([u] { u.Complete(); }).OnComplete([&] { ++uCompletes; });
    // The first frame already brings the end value; the second shows that the deferred completion
    // does not run again.
    world.StepFrames(2);
    EXPECT_EQ(other.v, 5.0f);
    EXPECT_EQ(uCompletes, 1);
    EXPECT_FALSE(u.IsActive());
}

TEST(Tweener, PauseHoldsAndPlayResumes) {
    World world;
    Box box;
    int doneFrame = 0;
    Tween t = TweenBox(&box, 1, 1).OnComplete([&] { doneFrame = Time::frameCount; });
    world.StepFrames(15);
    t.Pause();
    float held = box.v;
    world.StepFrames(30);
    EXPECT_EQ(box.v, held);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0);
    EXPECT_EQ(Tween::TotalActiveTweens(), 1);
    t.Play();
    // 15 frames ran before the pause and 45 are still needed. The 30 paused frames only shift the
    // end, from frame 60 to 90.
    world.StepFrames(44);
    EXPECT_EQ(doneFrame, 0);
    world.StepFrames(1);
    EXPECT_EQ(doneFrame, 90);
}

TEST(Tweener, KeptTweensCanRestartFromTheStart) {
    World world;
    Box box;
    int completes = 0;
    // With auto-kill off, a finished tween stays active and reports itself complete, which is what
    // allows Restart. Without it the handle would be dead after the first run.
    Tween t = TweenBox(&box, 1, 0.5f).SetAutoKill(false).SetDelay(0.25f).OnComplete([&] { ++completes; });
    world.Advance(1.0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(box.v, 1.0f);
    t.Restart();
    EXPECT_EQ(box.v, 0.0f);  // the start value shows again at once
    EXPECT_TRUE(t.IsPlaying());
    // Restart goes back to before the delay: 0.25 + 0.5 s make 45 frames until the second
    // completion.
    world.StepFrames(44);  // the delay runs again
    EXPECT_EQ(completes, 1);
    world.StepFrames(1);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(box.v, 1.0f);
}

TEST(Tweener, MakingATweenWithoutAWorldIsRefusedAndLogged) {
    LogCapture log;
    Box box;
    // There is deliberately no World in this test. The factory returns a dead handle and logs the
    // reason, so chained calls still have an object to work on.
    Tween t = TweenBox(&box, 1, 1);
    EXPECT_FALSE(t.IsActive());
    t.SetEase(Ease::Linear).OnComplete([] {}).Kill();  // harmless on a dead handle
    EXPECT_TRUE(log.ContainsSubstring("no world"));
}

TEST(LinearTween, DefaultsToLinearOnTheSameEngine) {
    World world;
    GameObject* g = Make("Popup");
    float value = 0;
    LTween::Move(g->transform, {1, 0, 0}, 1.0f);
    // Half-way, OutQuad gives 1 + 0.75 = 1.75 where the linear default would give 1.5, so a later
    // SetEase replaces that default.
    LTween::Scale(g->transform, {2, 2, 0}, 1.0f).SetEase(Ease::OutQuad);  // can still be eased
    LTween::Value(0, 8, 1.0f, [&](float v) { value = v; });
    // These tweens are counted together with those made through Tween, since both front ends feed
    // the same update.
    EXPECT_EQ(Tween::TotalActiveTweens(), 3);
    world.StepFrames(30);
    EXPECT_NEAR(g->transform->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(g->transform->localScale().x, 1.75f, 1e-4f);
    EXPECT_NEAR(value, 4.0f, 1e-4f);
    world.StepFrames(30);
    EXPECT_EQ(g->transform->localScale(), Vector3(2, 2, 0));
}

// Each shortcut runs for its full second on a child at local x = 1 under a parent at x = 10, so
// world and local coordinates differ and a mix-up of the two shows. World x starts at 11, which
// DOMoveY must leave alone.
TEST(Shortcuts, DriveTheirTransformAndTargetIt) {
    struct Case {
        const char* name;
        std::function<Tween(Transform*)> make;
        std::function<void(Transform*)> check;
    } cases[] = {
        {"DOMove", [](Transform* t) { return DOMove(t, {12, 1, 0}, 1); },
         [](Transform* t) {
             EXPECT_NEAR(t->position().x, 12, 1e-4f);
             EXPECT_NEAR(t->localPosition().x, 2, 1e-4f);  // under a parent at x = 10
             EXPECT_NEAR(t->position().y, 1, 1e-4f);
         }},
        {"DOMoveY", [](Transform* t) { return DOMoveY(t, 4, 1); },
         [](Transform* t) { EXPECT_NEAR(t->position().y, 4, 1e-4f); EXPECT_NEAR(t->position().x, 11, 1e-4f); }},
        {"DOLocalMoveX", [](Transform* t) { return DOLocalMoveX(t, -3, 1); },
         [](Transform* t) { EXPECT_EQ(t->localPosition(), Vector3(-3, 0, 0)); }},
        {"DOScaleX", [](Transform* t) { return DOScaleX(t, 3, 1); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(3, 1, 1)); }},
        {"DOScaleY", [](Transform* t) { return DOScaleY(t, 0.5f, 1); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(1, 0.5f, 1)); }},
        {"DORotate", [](Transform* t) { return DORotate(t, {0, 0, 45}, 1); },
         [](Transform* t) { EXPECT_NEAR(t->eulerAngles().z, 45, 1e-3f); }},
        {"DOPunchScale", [](Transform* t) { return DOPunchScale(t, {0.5f, 0.5f, 0}, 1); },
         [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(1, 1, 1)); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* parent = Make("Parent", {10, 0, 0});
        GameObject* g = GameObject::Create("Child", parent->transform);
        g->transform->SetLocalPosition({1, 0, 0});
        Tween t = c.make(g->transform);
        // Nothing here calls SetTarget, so the shortcut itself must have registered the transform;
        // kill by target relies on that.
        EXPECT_TRUE(Tween::IsTweening(g->transform));
        float widest = 1;
        for (int i = 0; i < 60; ++i) {
            world.StepFrames(1);
            // Stepping frame by frame records the largest scale on the way, the only trace a punch
            // leaves.
            widest = std::max(widest, g->transform->localScale().x);
        }
        c.check(g->transform);
        if (std::string(c.name) == "DOPunchScale") {
            EXPECT_GT(widest, 1.3f);  // it did swing out
        }
        EXPECT_FALSE(t.IsActive());
    }
}
