/*
 * Tests coroutines hosted by a component: waiting, nesting, exceptions, and what stops them.
 * StartCoroutine runs a routine at once up to its first wait; after that, world frames resume it
 * when its wait is over. The routines write to a log vector owned by the test, so the log shows
 * how far they got, and RunningRoutineCount shows whether a stopped one has really been let go.
 * Hiding or destroying the host object ends its routines, while disabling the component alone does
 * not.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
struct Host : ComponentT<Host> {};

Routine Steps(std::vector<std::string>* log, GameObject* toHide) {
    log->push_back("first");
    co_await WaitForSeconds(1.0f);
    log->push_back("after 1s");
    // Hiding the host stops the routine at its next wait, not here; the code up to that co_await
    // still runs.
    if (toHide) toHide->SetActive(false);
    log->push_back("same step goes on");
    co_await NextFrame();
    log->push_back("never");
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child start");
    co_await WaitForSeconds(0.5f);
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
    // Awaiting a Routine runs the child as part of this one: the parent stays suspended until the
    // child has ended.
    co_await Child(log);
    log->push_back("parent after child");
}
}  // namespace

TEST(Routine, WaitForSecondsLandsOnTheDeadlineAndStopsWithItsHost) {
    World world;
    auto* g = GameObject::Create("H");
    auto* h = g->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartCoroutine(Steps(&log, g));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Sixty frames make up one second, so after 59 the wait is just short of its end and frame 60
    // must finish it, without slipping to 61 through rounding.
    world.StepFrames(59);
    EXPECT_EQ(log.size(), 1u);
    world.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "after 1s", "same step goes on"}));
    g->SetActive(true);  // reactivating does not revive it
    world.StepFrames(5);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

TEST(Routine, DisablingOnlyTheComponentKeepsItRunning) {
    World world;
    auto* g = GameObject::Create("H");
    auto* h = g->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartCoroutine(Steps(&log, nullptr));
    h->SetEnabled(false);
    world.Advance(1.0);
    // The second ends in frame 60 and the routine then waits for the next frame, which
    // Advance(1.0) no longer runs. Three entries thus mean that it went on as if the component
    // were enabled.
    EXPECT_EQ(log.size(), 3u);
}

TEST(Routine, WaitForSecondsNeverEndsAtTimeScaleZeroButRealtimeDoes) {
    World world;
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    int scaled = 0, real = 0;
    // The counter is passed as a parameter, which the coroutine copies into its own frame. A
    // capture would live in the temporary lambda object and dangle once this statement is over.
    h->StartCoroutine([](int* n) -> Routine { co_await WaitForSeconds(0.5f); ++*n; }(&scaled));
    h->StartCoroutine([](int* n) -> Routine { co_await WaitForSecondsRealtime(0.5f); ++*n; }(&real));
    Time::timeScale = 0;
    world.Advance(2.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::timeScale = 1;
    // No scaled time passed during the two seconds at scale zero, so the full half second is still
    // due here.
    world.Advance(0.5);
    EXPECT_EQ(scaled, 1);
}

TEST(Routine, NestedRoutineRunsInsideTheParent) {
    World world;
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartCoroutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"child start"}));
    world.Advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "parent after child"}));
}

namespace {
// A child that throws, either in its first step or after a wait, optionally one level deeper.
Routine Thrower(std::vector<std::string>* log, bool wait) {
    log->push_back("thrower start");
    if (wait) co_await WaitForSeconds(0.5f);
    throw std::runtime_error("boom");
    log->push_back("never");
}
Routine Middle(std::vector<std::string>* log, bool wait) {
    co_await Thrower(log, wait);
    log->push_back("middle after thrower");
}
Routine Outer(std::vector<std::string>* log, bool wait, bool deep) {
    if (deep) co_await Middle(log, wait);
    else co_await Thrower(log, wait);
    log->push_back("outer after child");
    co_await NextFrame();
    log->push_back("outer later");
}
}  // namespace

TEST(Routine, ChildThatThrowsEndsTheWholeChainAndIsLoggedOnce) {
    // Throwing in the first step happens inside StartCoroutine, throwing after a wait happens in a
    // later frame; both are tried with one and with two awaiting routines above the thrower.
    struct Case { bool wait, deep; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (auto [wait, deep] : cases) {
        SCOPED_TRACE(testing::Message() << "wait=" << wait << " deep=" << deep);
        World world;
        LogCapture capture;
        auto* h = GameObject::Create("H")->AddComponent<Host>();
        std::vector<std::string> log;
        int sibling = 0;
        h->StartCoroutine(Outer(&log, wait, deep));
        h->StartCoroutine([](int* n) -> Routine { for (;;) { ++*n; co_await NextFrame(); } }(&sibling));
        world.Advance(2.0);
        EXPECT_EQ(log, (std::vector<std::string>{"thrower start"})) << "no awaiting routine resumes";
        EXPECT_EQ(capture.Count("Routine stopped by exception: boom"), 1);
        EXPECT_EQ(world.RunningRoutineCount(), 1) << "only the sibling is left";
        // One pass when started plus one for each of the 120 frames in two seconds.
        EXPECT_EQ(sibling, 121) << "the host's other routine keeps running";
    }
}

namespace {
Routine HidingChild(std::vector<std::string>* log, GameObject* host) {
    co_await NextFrame();
    // The child runs on to its end in this step, but hiding the host has stopped the chain, so the
    // parent waiting for it must not resume.
    host->SetActive(false);
    log->push_back("child goes on to its end");
}
Routine HidingParent(std::vector<std::string>* log, GameObject* host, bool hideFirst) {
    if (hideFirst) host->SetActive(false);
    co_await HidingChild(log, host);
    log->push_back("parent after child");
}
}  // namespace

TEST(Routine, StoppedChainNeitherResumesNorStartsARoutine) {
    World world;
    auto* g = GameObject::Create("H");
    auto* h = g->AddComponent<Host>();
    std::vector<std::string> log;
    // The child hides the host and finishes in the same step: its parent stays stopped.
    h->StartCoroutine(HidingParent(&log, g, false));
    world.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child goes on to its end"}));
    g->SetActive(true);
    world.StepFrames(3);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(world.RunningRoutineCount(), 0);

    // The parent hides the host first: the child it awaits never starts.
    log.clear();
    // The host is hidden before the await, within the first run of StartCoroutine. The log stays
    // empty since the child is not started, even after the host is shown again.
    h->StartCoroutine(HidingParent(&log, g, true));
    g->SetActive(true);
    world.StepFrames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

TEST(Routine, InvokeAndDestroyedHost) {
    World world;
    auto* g = GameObject::Create("H");
    auto* h = g->AddComponent<Host>();
    int fired = 0;
    h->Invoke([&] { ++fired; }, 0.25f);
    EXPECT_TRUE(h->IsInvoking());
    world.Advance(0.25);
    EXPECT_EQ(fired, 1);
    h->Invoke([&] { ++fired; }, 0.25f);
    // Destroy takes effect at the end of the next frame, well before the 0.25 seconds are up, so
    // the pending call is dropped and fired stays at 1.
    Destroy(g);
    world.Advance(1.0);
    EXPECT_EQ(fired, 1);
}
