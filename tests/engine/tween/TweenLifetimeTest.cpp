/*
 * Checks how tweens end other than by running out: killed by handle, by target or all together,
 * completed early, or dropped because their target or linked owner is gone. Tweens are made in a
 * World and stepped in frames of 1/60 s, then stopped, and later frames show that nothing moves
 * any more. Box counts its setter calls, which reveals a write even where the value would look the
 * same. Counters and logs in the callbacks tell the loud endings, which fire OnKill or OnComplete,
 * from the quiet ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "tests/engine/tween/TweenTestUtil.h"

using namespace tweentest;
using Log = std::vector<std::string>;

TEST(TweenLifetime, KillByTargetStopsOnlyThatTargetsTweens) {
    World world;
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Box box;
    int kills = 0, completes = 0;
    DOMoveX(a->transform, 1, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    DOScale(a->transform, 2.0f, 1).OnKill([&] { ++kills; });
    // This tween writes to a Box, not to the transform; SetTarget alone makes it belong to that
    // target, so Kill by target finds three.
    TweenBox(&box, 1, 1).SetTarget(a->transform).OnKill([&] { ++kills; });
    DOMoveX(b->transform, 1, 1).OnComplete([&] { ++completes; });
    world.StepFrames(10);
    EXPECT_TRUE(Tween::IsTweening(a->transform));
    // The returned count matches the OnKill calls, and OnComplete stays silent because a plain
    // kill does not finish the motion.
    EXPECT_EQ(Tween::Kill(a->transform), 3);
    EXPECT_EQ(kills, 3);
    EXPECT_FALSE(Tween::IsTweening(a->transform));
    EXPECT_TRUE(Tween::IsTweening(b->transform));
    float ax = a->transform->position().x;
    world.StepFrames(50);
    EXPECT_EQ(a->transform->position().x, ax);
    EXPECT_EQ(b->transform->position().x, 1.0f);
    EXPECT_EQ(completes, 1);  // only b's
}

TEST(TweenLifetime, KillWithCompleteJumpsToTheEndFirst) {
    World world;
    GameObject* a = Make("A");
    Log log;
    Tween t = DOMoveX(a->transform, 5, 1)
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    DOScale(a->transform, 3.0f, 1);
    world.StepFrames(10);
    // Passing true writes the end value and fires OnComplete before OnKill. The scale tween on the
    // same target is untouched by a kill through the handle, so the call by target below still
    // finds one.
    t.Kill(true);
    EXPECT_EQ(a->transform->position().x, 5.0f);
    EXPECT_EQ(log, (Log{"complete", "kill"}));
    EXPECT_EQ(Tween::Kill(a->transform, true), 1);
    EXPECT_EQ(a->transform->localScale(), Vector3(3, 3, 3));

    // Complete by target ends a sequence-free tween the same way and reports how many it ended.
    Box box;
    TweenBox(&box, 4, 1).SetTarget(a);
    EXPECT_EQ(Tween::Complete(a), 1);
    EXPECT_EQ(box.v, 4.0f);
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}

TEST(TweenLifetime, KillAllStopsEverythingEvenFromInsideAnUpdate) {
    World world;
    Box first, second, third;
    int killed = -1;
    // The first tween has already written its value in frame 5 when its OnUpdate runs, hence 5
    // sets. The other two have not had their turn and stay at 4, so the update loop must skip
    // tweens killed while it is under way. The count of 3 includes the tween whose callback is
    // running.
    TweenBox(&first, 1, 1).OnUpdate([&] {
        if (Time::frameCount == 5) killed = Tween::KillAll();
    });
    TweenBox(&second, 1, 1);
    TweenBox(&third, 1, 1);
    world.StepFrames(10);
    EXPECT_EQ(killed, 3);
    EXPECT_EQ(first.sets, 5);
    EXPECT_EQ(second.sets, 4);  // killed before its turn in frame 5
    EXPECT_EQ(third.sets, 4);
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0);
}

TEST(TweenLifetime, ADestroyedTargetEndsItsTweensQuietly) {
    World world;
    GameObject* g = Make("Coin");
    Box box;
    int kills = 0, completes = 0;
    Tween t = TweenBox(&box, 1, 1).SetTarget(g).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    DOMove(g->transform, {3, 3, 0}, 1).OnKill([&] { ++kills; });
    // An endless loop has no end of its own, so only the loss of its target can bring the active
    // count to 0 here.
    DOScale(g->transform, 2.0f, 1).SetLoops(-1, LoopType::Yoyo);
    world.StepFrames(9);
    Destroy(g);  // takes effect at the end of frame 10; that frame's tween update still runs
    world.StepFrames(1);
    EXPECT_EQ(box.sets, 10);
    world.StepFrames(60);
    EXPECT_EQ(box.sets, 10);  // no setter call after the target went
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 0);  // quietly: neither OnKill nor OnComplete
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}

TEST(TweenLifetime, ASequenceGoesOnWhenANestedTweensTargetDies) {
    World world;
    GameObject* g = Make("Sparkle");
    Box box;
    int hits = 0;
    Tween::Sequence()
        .Append(DOMoveX(g->transform, 1, 0.5f))
        .Join(TweenBox(&box, 1, 0.5f))
        .AppendCallback([&] { ++hits; });
    world.StepFrames(10);
    // The sequence is 10 frames into its 30. Its first tween can no longer write to the transform,
    // but the joined tween and the callback at 0.5 s must still be served.
    DestroyImmediate(g);
    world.StepFrames(20);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(box.v, 1.0f);
}

TEST(TweenLifetime, ALinkedTweenDiesWithItsOwner) {
    World world;
    GameObject* g = Make("Popup");
    auto* owner = g->AddComponent<OnFrame>();
    Box box;
    Tween t = TweenBox(&box, 1, 1).SetLink(owner);
    world.StepFrames(5);
    Destroy(owner);
    world.StepFrames(1);
    // Sampled one frame after Destroy, so it does not matter whether the tween still ran in the
    // frame of the destruction.
    int sets = box.sets;
    world.StepFrames(10);
    EXPECT_EQ(box.sets, sets);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(g->activeSelf());  // the object itself lives on
}

// Being inactive, by itself or through its parent, neither pauses nor ends a tween. Code that
// hides an object and wants its motion to stop has to kill the tween itself.
TEST(TweenLifetime, TweensOnInactiveTargetsKeepRunning) {
    World world;
    GameObject* parent = Make("Map");
    GameObject* g = GameObject::Create("Country", parent->transform);
    g->SetActive(false);
    int completes = 0;
    DOLocalMoveY(g->transform, 2, 1).OnComplete([&] { ++completes; });
    world.StepFrames(30);
    parent->SetActive(false);
    world.StepFrames(30);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(g->transform->localPosition().y, 2.0f);
}

TEST(TweenLifetime, HandlesStaySafeAfterTheTweenIsGone) {
    Tween fromOldWorld;
    {
        World old;
        Box box;
        // Ten seconds long, so it is certainly unfinished when its World goes. The box is
        // destroyed before the World, so tearing the World down must not call the setter.
        fromOldWorld = TweenBox(&box, 1, 10);
    }
    World world;
    EXPECT_FALSE(fromOldWorld.IsActive());
    fromOldWorld.Kill();

    Box a, b;
    Tween first = TweenBox(&a, 1, 0.1f);
    world.StepFrames(10);  // completed and swept: its record is free again
    EXPECT_FALSE(first.IsActive());
    Tween second = TweenBox(&b, 1, 1);  // reuses the record
    // These calls go through a handle whose record now belongs to the second tween. Each has to
    // notice that and do nothing; otherwise the second tween would be killed, completed or given
    // the failing callback.
    first.Kill();
    first.Complete();
    first.SetEase(Ease::Linear).OnComplete([] { FAIL() << "a dead handle reached a live tween"; });
    EXPECT_FALSE(first == second);
    // A dead handle answers queries with a neutral value instead of reading the record's new
    // owner.
    EXPECT_EQ(first.Elapsed(), 0.0f);
    world.StepFrames(60);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_FALSE(second.IsActive());
}

TEST(TweenLifetime, IsTweeningAndTheCountsSeePausedAndPlayingApart) {
    World world;
    GameObject* g = Make("Bar");
    Tween t = DOScaleX(g->transform, 2, 1);
    // A delayed call is counted like any other tween, so both totals start at 2 before a single
    // frame has run.
    Tween::DelayedCall(5, [] {});
    EXPECT_EQ(Tween::TotalPlayingTweens(), 2);
    t.Pause();
    EXPECT_TRUE(Tween::IsTweening(g->transform));
    // With true, only playing tweens count, so the paused one is left out although it is still
    // active.
    EXPECT_FALSE(Tween::IsTweening(g->transform, true));
    EXPECT_EQ(Tween::TotalPlayingTweens(), 1);
    EXPECT_EQ(Tween::TotalActiveTweens(), 2);
    // The delayed call was given no target here, and asking for null must not match it.
    EXPECT_FALSE(Tween::IsTweening(nullptr));
}
