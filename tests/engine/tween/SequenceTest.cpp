/*
 * Builds timelines out of tweens, callbacks and intervals, and checks when things fire, which
 * values are reached and who owns the nested tweens. Each test makes a World before its targets
 * and tweens, then moves it on by frames of 1/60 s or by one larger step, so an event at time s
 * lands on frame 60 * s counted from the World's creation. A long step followed by a step of one
 * frame pins an event to its exact frame. Sequences that must end with their component are played
 * through Toast, which starts one in OnEnable and kills it in OnDisable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "tests/engine/tween/TweenTestUtil.h"

using namespace tweentest;
using Log = std::vector<std::string>;

// The same timeline is played once in a single frame and once in small steps, and both must give
// the same log. A big frame therefore has to visit the events inside it in time order instead of
// running one tween to its end after the other.
TEST(Sequence, CallbacksFireInTimelineOrderWhateverTheFrameSize) {
    struct Clock {
        const char* name;
        bool oneBigFrame;
    } clocks[] = {{"one 1 s frame", true}, {"1/60 s steps", false}};
    for (auto [name, oneBigFrame] : clocks) {
        SCOPED_TRACE(name);
        World world;
        Box a, b, c;
        Log log;
        int doneFrame = 0;
        // Makes a callback that adds one entry to the log. The text pointer is copied because the
        // parameter is gone when the callback runs, while the log is captured by reference and
        // must outlive the sequence.
        auto note = [&log](const char* what) { return [&log, what] { log.push_back(what); }; };
        // Join starts together with the tween appended before it, so the timeline's end is the
        // longer of the two, 0.2, and cb1 goes there. The inserts sit inside the existing span and
        // leave the end alone; the interval then moves it to 0.3.
        Tween::Sequence()
            .SetUpdate(true)
            .Append(TweenBox(&a, 1, 0.1f).OnComplete(note("A done")))                                  // 0 - 0.1
            .Join(TweenBox(&b, 1, 0.2f).OnComplete(note("B done")))                                    // 0 - 0.2
            .AppendCallback(note("cb1"))                                                                // 0.2
            .Insert(0.05f, TweenBox(&c, 1, 0.01f).OnStart(note("C start")).OnComplete(note("C done")))  // 0.05
            .InsertCallback(0.15f, note("cb0"))
            .AppendInterval(0.1f)
            .AppendCallback(note("cb2"))  // 0.3
            .OnComplete([&] {
                log.push_back("done");
                doneFrame = Time::frameCount;
            });
        if (oneBigFrame) {
            world.Step(1.0);
        } else {
            // 17 frames are 0.283 s, just short of the 0.3 s end, so completion must fall on frame
            // 18.
            world.StepFrames(17);
            EXPECT_EQ(doneFrame, 0);
            world.StepFrames(1);
            EXPECT_EQ(doneFrame, 18);
        }
        // B's end and cb1 share the instant 0.2, and the tween's own OnComplete comes first. The
        // sequence's OnComplete follows the last callback even though both are due at 0.3.
        EXPECT_EQ(log, (Log{"C start", "C done", "A done", "cb0", "B done", "cb1", "cb2", "done"}));
        EXPECT_EQ(a.v, 1.0f);
        EXPECT_EQ(b.v, 1.0f);
        EXPECT_EQ(c.v, 1.0f);
    }
}

TEST(Sequence, LaterTweensStartFromWhereEarlierOnesLeftTheValue) {
    World world;
    GameObject* pen = Make("Pen");
    Tween::Sequence()
        .SetUpdate(true)
        .Append(DOMoveX(pen->transform, 1, 0.1f).SetEase(Ease::Linear))
        .Append(DOMoveX(pen->transform, 3, 0.1f).SetEase(Ease::Linear));
    // At 0.15 s the second move is half done: from 1 to 3 that gives 2. Had it read its start
    // value when it was made, at x = 0, the result would be 1.5, so a nested tween must read its
    // start only when its turn comes, after the earlier one has written its end value.
    world.Step(0.15);  // jumps over the end of the first move and into the second
    EXPECT_NEAR(pen->transform->position().x, 2.0f, 1e-5f);
    world.Step(0.1);
    EXPECT_EQ(pen->transform->position().x, 3.0f);
}

TEST(Sequence, RestartLoopsReplayTheTimelineFromTheStart) {
    World world;
    Box glow;
    int rounds = 0, steps = 0, doneFrame = 0;
    // Up, hold, down, hold: 1.4 s a round, three rounds.
    Tween::Sequence()
        .Append(TweenBox(&glow, 1, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.2f)
        .Append(TweenBox(&glow, 0, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.2f)
        .AppendCallback([&] { ++rounds; })
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { doneFrame = Time::frameCount; });
    world.StepFrames(15);
    EXPECT_NEAR(glow.v, 0.5f, 1e-4f);
    // Frame 84 is exactly the end of round one, so the callback at the end of the timeline and
    // OnStepComplete have both fired once.
    world.StepFrames(69);  // 1.4 s
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(steps, 1);
    // Frame 99 is 1.65 s, or 0.25 s into round two, half of the 0.5 s rise.
    world.StepFrames(15);
    EXPECT_NEAR(glow.v, 0.5f, 1e-4f);  // rising again from the first tween's start
    world.StepFrames(152);  // frame 251
    EXPECT_EQ(doneFrame, 0);
    EXPECT_EQ(rounds, 2);
    // Three rounds of 1.4 s make 4.2 s, which is frame 252. The callback at the very end of the
    // last round must still fire before the sequence is finished.
    world.StepFrames(1);
    EXPECT_EQ(doneFrame, 252);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(glow.v, 0.0f);
}

TEST(Sequence, YoyoLoopsPlayTheTimelineBackwardsWithoutItsCallbacks) {
    World world;
    Box box;
    int hits = 0, completes = 0;
    Tween::Sequence()
        .Append(TweenBox(&box, 1, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { ++hits; })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completes; });
    // 1.25 s is 0.25 s into the backward pass, so the value has come down from 1 to 0.75.
    world.StepFrames(75);
    EXPECT_NEAR(box.v, 0.75f, 1e-4f);
    world.StepFrames(30);  // 1.75 s: on the way back
    EXPECT_NEAR(box.v, 0.25f, 1e-4f);
    // Two passes of 1 s end on frame 120, back at the start value. The backward pass crossed the
    // callback's time at 1.5 s without firing it.
    world.StepFrames(15);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(box.v, 0.0f);
    EXPECT_EQ(hits, 1);  // callbacks fire on forward passes only
}

TEST(Sequence, OwnsItsTweens) {
    World world;
    LogCapture log;
    GameObject* g = Make("Hand");
    Tween move = DOMoveX(g->transform, 1, 1);
    // Appending hands the tween over. From here the handle still reports on it, but the sequence
    // controls its life, and the active count is 1 because the nested tween is not counted beside
    // its sequence.
    Sequence seq = Tween::Sequence().Append(move);
    EXPECT_TRUE(move.IsNested());
    EXPECT_EQ(Tween::TotalActiveTweens(), 1);
    EXPECT_EQ(seq.Duration(), 1.0f);

    move.Kill();  // refused: the sequence decides
    EXPECT_TRUE(log.ContainsSubstring("belongs to a sequence"));
    EXPECT_EQ(Tween::Kill(g->transform), 0);  // kill-by-target leaves nested tweens to their sequence
    world.StepFrames(30);
    EXPECT_TRUE(move.IsActive());
    EXPECT_GT(g->transform->position().x, 0.0f);

    // Killing the sequence ends its nested tweens where they are: the position is neither
    // completed nor put back.
    seq.Kill();
    EXPECT_FALSE(move.IsActive());
    float x = g->transform->position().x;
    world.StepFrames(30);
    EXPECT_EQ(g->transform->position().x, x);
}

TEST(Sequence, RefusesChangesOnceStarted) {
    World world;
    LogCapture log;
    Box a, b, c;
    Sequence seq = Tween::Sequence().Append(TweenBox(&a, 1, 1));
    Tween running = TweenBox(&c, 1, 1);
    // One frame is enough to start both the sequence and the free tween, after which neither the
    // timeline nor the membership can change.
    world.StepFrames(1);
    seq.Append(TweenBox(&b, 1, 1).SetEase(Ease::Linear));  // too late: runs on its own instead
    Sequence other = Tween::Sequence().Append(running);     // already started: refused
    seq.SetEase(Ease::InQuad);
    // Three refused calls give three warnings: the late Append, the Append of a running tween and
    // the late SetEase. The durations show that neither timeline grew, so the second sequence
    // stays empty at 0.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);
    EXPECT_EQ(seq.Duration(), 1.0f);
    EXPECT_EQ(other.Duration(), 0.0f);
    EXPECT_FALSE(running.IsNested());
    // The refused tween was made after frame 1 and has run for 30 frames of its 60, so its linear
    // value is 0.5.
    world.StepFrames(30);
    EXPECT_NEAR(b.v, 0.5f, 1e-4f);
}

TEST(Sequence, DelaysBecomeGapsAndPrependedIntervalsShiftEverything) {
    World world;
    Box box;
    int cbFrame = 0, doneFrame = 0;
    // PrependInterval moves what is already on the timeline, callbacks included, so its place in
    // the chain matters. The length is 0.25 delay + 0.5 tween + 0.5 interval = 1.25 s, or 75
    // frames.
    Sequence seq = Tween::Sequence()
                       .InsertCallback(0, [&] { cbFrame = Time::frameCount; })
                       .Append(TweenBox(&box, 1, 0.5f).SetDelay(0.25f))  // 0.25 - 0.75
                       .PrependInterval(0.5f)                             // callback at 0.5, tween 0.75 - 1.25
                       .OnComplete([&] { doneFrame = Time::frameCount; });
    EXPECT_EQ(seq.Duration(), 1.25f);
    world.StepFrames(29);
    EXPECT_EQ(cbFrame, 0);
    world.StepFrames(1);
    EXPECT_EQ(cbFrame, 30);
    // Frame 45 is 0.75 s, the instant the tween begins, so the value is still at its start; one
    // frame later it has to have moved.
    world.StepFrames(15);
    EXPECT_NEAR(box.v, 0.0f, 1e-6f);
    world.StepFrames(1);
    EXPECT_GT(box.v, 0.01f);
    world.StepFrames(28);
    EXPECT_EQ(doneFrame, 0);
    world.StepFrames(1);
    EXPECT_EQ(doneFrame, 75);
}

TEST(Sequence, CallbacksAtTheFirstInstantRunOnTheFirstUpdate) {
    World world;
    Log log;
    Box box;
    Tween::Sequence()
        .AppendCallback([&] { log.push_back("a"); })
        .AppendCallback([&] { log.push_back("b"); })
        .OnComplete([&] { log.push_back("done"); });
    Tween::Sequence()
        .AppendCallback([&] { log.push_back("before move"); })
        .Append(TweenBox(&box, 1, 1))
        .AppendCallback([&] { log.push_back("after move"); });
    // The first sequence has no length, yet it does not fire while it is being built: both
    // callbacks and the completion wait for the first update. Callbacks at the same instant keep
    // the order they were added in.
    world.StepFrames(1);
    EXPECT_EQ(log, (Log{"a", "b", "done", "before move"}));
    world.StepFrames(59);
    EXPECT_EQ(log.back(), "after move");
}

TEST(Sequence, NestedSequencesReplayWithTheirParent) {
    World world;
    Box box;
    int innerHits = 0, outerSteps = 0;
    // Once nested, the inner sequence is rewound in each round of its parent. A round lasts 0.25 +
    // 0.25 = 0.5 s, so the inner callback is due at 0.25 and 0.75 s, frames 15 and 45.
    Sequence inner = Tween::Sequence().Append(TweenBox(&box, 1, 0.25f)).AppendCallback([&] { ++innerHits; });
    Sequence outer = Tween::Sequence()
                         .Append(inner)
                         .AppendInterval(0.25f)
                         .SetLoops(2)
                         .OnStepComplete([&] { ++outerSteps; });
    world.StepFrames(44);
    EXPECT_EQ(innerHits, 1);
    world.StepFrames(1);  // 0.75 s: the inner callback again, in the second round
    EXPECT_EQ(innerHits, 2);
    EXPECT_EQ(outerSteps, 1);
    EXPECT_TRUE(outer.IsActive());
    world.StepFrames(15);
    EXPECT_EQ(outerSteps, 2);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

namespace {
// The pattern popups use: the sequence lives as long as the component.
struct Toast : ComponentT<Toast> {
    Transform* tick = nullptr;
    Sequence sequence;
    void OnEnable() override {
        // A showing cut short can leave the tick at some other scale, and the first tween starts
        // from whatever scale it finds.
        tick->SetLocalScale({0, 0, 0});
        sequence = Tween::Sequence()
                       .SetLink(this)
                       .Append(DOScale(tick, 1.0f, 0.5f).SetEase(Ease::OutBack))
                       .AppendInterval(1.0f)
                       .Append(DOScale(tick, 0.0f, 0.5f).SetEase(Ease::InBack))
                       .AppendCallback([this] { gameObject->SetActive(false); });
    }
    // The sequence's last callback deactivates the object and so arrives here while that sequence
    // is still running: Kill has to work from inside its own callback.
    void OnDisable() override { sequence.Kill(); }
};

Toast* MakeToast() {
    GameObject* popup = Make("Toast");
    // Kept inactive while it is put together, because OnEnable uses the tick and AddComponent
    // comes before the tick is assigned.
    popup->SetActive(false);
    GameObject* tick = GameObject::Create("Tick", popup->transform);
    auto* toast = popup->AddComponent<Toast>();
    toast->tick = tick->transform;
    popup->SetActive(true);
    return toast;
}
}  // namespace

TEST(Sequence, ToastHidesItselfWhenItsSequenceEnds) {
    World world;
    Toast* toast = MakeToast();
    world.Advance(0.5);
    EXPECT_EQ(toast->tick->localScale(), Vector3(1, 1, 1));
    // 1.99 s, just before the 2 s end; the next step crosses it.
    world.Advance(1.49);
    EXPECT_TRUE(toast->gameObject->activeSelf());
    world.Advance(0.02);
    EXPECT_FALSE(toast->gameObject->activeSelf());
    EXPECT_EQ(toast->tick->localScale(), Vector3(0, 0, 0));
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);

    toast->gameObject->SetActive(true);  // shows again from the start
    world.Advance(1.0);
    EXPECT_EQ(toast->tick->localScale(), Vector3(1, 1, 1));
}

TEST(Sequence, ToastDestroyedMidwayTakesItsSequenceAlong) {
    World world;
    Toast* toast = MakeToast();
    Transform* tick = toast->tick;
    // The handle and the copied sequence are taken before the destruction, since neither the toast
    // nor the raw tick pointer may be used afterwards.
    Handle<Transform> tickHandle(tick);
    Sequence seq = toast->sequence;
    // 0.7 s lies in the hold, with the shrinking tween still to come at 1.5 s. The later 2 s
    // advance passes that time, so a surviving sequence would start it on a destroyed transform.
    world.Advance(0.7);
    Destroy(toast->gameObject);
    world.StepFrames(1);
    EXPECT_FALSE(tickHandle);
    EXPECT_FALSE(seq.IsActive());
    world.Advance(2.0);  // nothing left to touch the destroyed tick
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}
