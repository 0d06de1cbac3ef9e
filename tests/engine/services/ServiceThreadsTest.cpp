// The plumbing under the stand-ins: SDK events across threads, SDK threads on the stepped service
// clock, the main-thread dispatcher and tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/SdkEvent.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceClock.h"
#include "engine/services/Task.h"

namespace {

// Pins down which thread runs a callback, and when. Event listeners run on the thread that raises
// the event, stepped SDK work runs on its own thread but only inside Advance, and posted callbacks
// and task continuations run in Drain. The test thread plays the main thread: workers raise, post
// or finish something, and it then advances or drains and checks what ran, where and how often.
// Plain vectors and counters are read only after a join, an Advance or a Drain, which puts the
// writes before the reads.
TEST(SdkEvent, ListenersRunOnTheRaisingThreadAndAResetSubscriptionNeverRunsAgain) {
    SdkEvent<int> e;
    std::vector<int> got;
    std::thread::id on;
    auto a = e.Subscribe([&](const int& v) {
        got.push_back(v);
        on = std::this_thread::get_id();
    });
    SdkSubscription b = e.Subscribe([&](const int& v) { got.push_back(v * 10); });
    std::thread t([&] { e.Invoke(2); });
    // Joining first orders the listener's writes to got and on before the checks below, so neither
    // needs a lock.
    t.join();
    EXPECT_EQ(got, (std::vector<int>{2, 20}));
    EXPECT_NE(on, std::this_thread::get_id());

    b.Reset();
    e.Invoke(3);
    EXPECT_EQ(got, (std::vector<int>{2, 20, 3}));
    EXPECT_EQ(e.ListenerCount(), 1u);
    {
        // The move hands over the registration, so the end of moved, not of a, drops the last
        // listener. Invoke(4) then reaches nobody and got stays at three values.
        SdkSubscription moved = std::move(a);
    }  // going out of scope unsubscribes
    e.Invoke(4);
    EXPECT_EQ(got.size(), 3u);
}

TEST(SdkEvent, ResetWaitsForAListenerRunningOnAnotherThread) {
    SdkEvent<> e;
    std::atomic<bool> inside{false}, release{false}, finished{false};
    auto sub = e.Subscribe([&] {
        inside = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    std::thread sdk([&] { e.Invoke(); });
    while (!inside) std::this_thread::yield();
    // Release has to come from a third thread: the test thread is about to block in Reset and the
    // sdk thread is spinning in the listener. The 20 ms pause gives Reset time to start waiting;
    // one that returned at once would most likely find finished still false.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    sub.Reset();  // a component's destructor: the listener must be done when this returns
    EXPECT_TRUE(finished);
    sdk.join();
    releaser.join();
}

TEST(SdkEvent, AListenerMayRemoveAnotherAndItselfWhileRaised) {
    SdkEvent<> e;
    int first = 0, second = 0;
    SdkSubscription s2;
    // The listener names s1 while s1 is still being initialised, which works because it captures
    // by reference and first runs at Invoke. A Reset from inside its own listener must not wait
    // for that listener, or the raise would deadlock. s2 is removed before its turn, so second
    // stays 0.
    SdkSubscription s1 = e.Subscribe([&] {
        ++first;
        s2.Reset();
        s1.Reset();
    });
    s2 = e.Subscribe([&] { ++second; });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// Stepped delivery: work falls due only inside Advance, on the SDK thread, in due order.
TEST(SdkThread, SteppedItemsRunInsideAdvanceOnTheirDueFrameInOrder) {
    ServiceClock clock;
    SdkThread t("test-sdk", &clock);
    std::mutex m;
    std::vector<std::string> ran;
    std::set<std::thread::id> threads;
    // Each recorder keeps its own copy of s and writes under the lock. The test reads ran without
    // it, relying on Advance to return only after the due items have finished.
    auto rec = [&](std::string s) {
        return [&, s] {
            std::lock_guard g(m);
            ran.push_back(s);
            threads.insert(std::this_thread::get_id());
        };
    };
    t.PostAfter(0.5, rec("half"));
    t.Post(rec("now"));
    t.PostAfter(0.25, rec("quarter"));
    t.PostAfter(0.25, rec("quarter2"));
    uint64_t cancelled = t.PostAfter(0.3, rec("cancelled"));
    EXPECT_TRUE(t.Cancel(cancelled));

    t.WaitIdle();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the first Advance";
    clock.Advance(1.0 / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    for (int f = 2; f < 15; ++f) clock.Advance(1.0 / 60);  // 14 frames: 0.2333 s
    EXPECT_EQ(ran.size(), 1u);
    clock.Advance(1.0 / 60);  // frame 15: 0.25 s
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "quarter", "quarter2"}));
    // These are advances 16 to 29, so the clock stands at 29 / 60 = 0.4833 s and the 0.5 s item
    // still waits.
    for (int f = 16; f < 30; ++f) clock.Advance(1.0 / 60);
    EXPECT_EQ(ran.size(), 3u) << "0.5 s is frame 30, not 29";
    clock.Advance(1.0 / 60);
    EXPECT_EQ(ran.back(), "half");
    EXPECT_EQ(threads, std::set<std::thread::id>{t.threadId()});
    EXPECT_NE(t.threadId(), std::this_thread::get_id());
    EXPECT_FALSE(t.Cancel(cancelled));
}

TEST(SdkThread, WorkPostedFromACallbackWaitsForTheNextAdvance) {
    ServiceClock clock;
    SdkThread t("test-sdk", &clock);
    std::atomic<int> stage{0};
    t.Post([&] {
        stage = 1;
        t.Post([&] { stage = 2; });  // an adapter reloading from its closed event
    });
    // A step of zero moves no time but still delivers what is due. The nested post is due at once
    // too, yet must wait for the second call, so work that keeps re-posting itself cannot hold one
    // Advance forever.
    clock.Advance(0);
    EXPECT_EQ(stage, 1);
    clock.Advance(0);
    EXPECT_EQ(stage, 2);
}

// The stress: an SDK thread racing the main thread (free delivery), thousands of callbacks each
// handed to the main thread through the dispatcher while the main thread drains it every frame.
TEST(MainThreadDispatcher, ThousandsOfPostsFromAFreeRunningSdkThreadRunOnceEachOnTheMainThread) {
    constexpr int N = 20000;
    ServiceClock clock;
    MainThreadDispatcher main;
    SdkThread sdk("stress-sdk", &clock, SdkDelivery::Free);
    SdkThread other("stress-other", nullptr);  // a second thread posting at the same time
    // Slots 0 to 19999 belong to the chain and 20000 to 39999 to other, so a lost or doubled
    // callback shows at its own index.
    std::vector<int> runs(2 * N, 0);
    std::atomic<int> posted{0};
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    // Each callback re-posts the next from the SDK thread, as SDK events chain in a real network.
    std::function<void(int)> chain = [&](int i) {
        if (i >= N) return;
        main.Post([&, i] {
            offMain = offMain || std::this_thread::get_id() != mainId;
            ++runs[i];
        });
        ++posted;
        sdk.Post([&chain, i] { chain(i + 1); });
    };
    sdk.Post([&] { chain(0); });
    other.Post([&] {
        for (int i = N; i < 2 * N; ++i) {
            main.Post([&, i] { ++runs[i]; });
            ++posted;
        }
    });
    int frames = 0, ran = 0;
    // The frame limit turns a lost callback into a failed count instead of an endless loop.
    while (ran < 2 * N && frames < 1000000) {
        clock.Advance(1.0 / 60);
        ran += main.Drain();
        ++frames;
    }
    // Every callback may have run while the sdk thread still has its closing chain(N) call to
    // make. Both threads must be idle before the locals they capture by reference go away.
    sdk.WaitIdle();
    other.WaitIdle();
    ran += main.Drain();
    EXPECT_EQ(posted.load(), 2 * N);
    EXPECT_EQ(ran, 2 * N);
    EXPECT_FALSE(offMain);
    for (int i = 0; i < 2 * N; ++i) ASSERT_EQ(runs[i], 1) << "callback " << i;
}

TEST(MainThreadDispatcher, ACallbackMayPostMoreAndTheyRunInTheSamePass) {
    MainThreadDispatcher d;
    std::vector<int> order;
    // The nested post queues behind 2, and Drain counts it as well. This differs from SdkThread,
    // where such work waits for the next Advance.
    d.Post([&] {
        order.push_back(1);
        d.Post([&] { order.push_back(3); });
    });
    d.Post([&] { order.push_back(2); });
    EXPECT_EQ(d.Drain(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.Drain(), 0);
}

TEST(Task, FinishesOnceAndContinuesOnTheMainThreadOnlyWhenDrained) {
    MainThreadDispatcher main;
    struct Case {
        const char* name;
        std::function<void(TaskCompletionSource<int>&)> finish;
        TaskStatus status;
        int result;
    } cases[] = {
        {"completed", [](auto& s) { s.SetResult(7); }, TaskStatus::Completed, 7},
        {"faulted", [](auto& s) { s.SetException("boom"); }, TaskStatus::Faulted, 0},
        {"cancelled", [](auto& s) { s.SetCanceled(); }, TaskStatus::Cancelled, 0},
    };
    for (auto& c : cases) {
        TaskCompletionSource<int> source(main);
        Task<int> task = source.task();
        std::vector<std::thread::id> ranOn;
        TaskStatus seen = TaskStatus::Pending;
        task.ContinueWithOnMainThread([&](const Task<int>& t) {
            ranOn.push_back(std::this_thread::get_id());
            seen = t.status();
        });
        EXPECT_FALSE(task.IsCompleted()) << c.name;
        std::thread worker([&] { c.finish(source); });
        worker.join();
        // The late result is refused and leaves no trace: the status and Result() checked below
        // are those of the first finish, with Result() reading 0 for a faulted or cancelled task.
        EXPECT_FALSE(source.SetResult(99)) << c.name << ": a task finishes once";
        EXPECT_TRUE(ranOn.empty()) << c.name << ": not before the main thread drains";
        EXPECT_EQ(main.Drain(), 1) << c.name;
        ASSERT_EQ(ranOn.size(), 1u) << c.name;
        EXPECT_EQ(ranOn[0], std::this_thread::get_id()) << c.name;
        EXPECT_EQ(seen, c.status) << c.name;
        EXPECT_TRUE(task.IsCompleted()) << c.name;
        EXPECT_EQ(task.Result(), c.result) << c.name;
        EXPECT_EQ(task.IsFaulted(), c.status == TaskStatus::Faulted) << c.name;
        EXPECT_EQ(task.IsCanceled(), c.status == TaskStatus::Cancelled) << c.name;
        // A continuation added after the end still goes through the main thread.
        int late = 0;
        task.ContinueWithOnMainThread([&](const Task<int>&) { ++late; });
        EXPECT_EQ(late, 0) << c.name;
        main.Drain();
        EXPECT_EQ(late, 1) << c.name;
    }
}

TEST(Task, ThousandsOfTasksFinishedOnAWorkerEachContinueExactlyOnce) {
    constexpr int N = 5000;
    MainThreadDispatcher main;
    std::vector<TaskCompletionSource<int>> sources;
    std::vector<int> runs(N, 0);
    // Each task's result is its own index, so its continuation marks its own slot. The vector is
    // filled before the worker starts, since growing it relocates the sources.
    for (int i = 0; i < N; ++i) {
        sources.emplace_back(main);
        sources.back().task().ContinueWithOnMainThread([&runs](const Task<int>& t) { ++runs[t.Result()]; });
    }
    std::thread worker([&] {
        for (int i = 0; i < N; ++i) sources[i].SetResult(i);
    });
    int ran = 0;
    while (ran < N) ran += main.Drain();  // the main thread's frames, racing the worker
    worker.join();
    EXPECT_EQ(main.Drain(), 0);
    for (int i = 0; i < N; ++i) ASSERT_EQ(runs[i], 1) << i;
}

}  // namespace
