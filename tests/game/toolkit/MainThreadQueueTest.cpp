#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/toolkit/MainThreadManager.h"
#include "game/toolkit/MainThreadScriptRunner.h"

namespace {
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        world.RegisterScene("Map", [](Scene&) {});
        GameObject* host = GameObject::Create("MainThread");
        DontDestroyOnLoad(host);
        manager = host->AddComponent<MainThreadManager>();
        runner = host->AddComponent<MainThreadScriptRunner>();
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    World world;
    MainThreadManager* manager = nullptr;
    MainThreadScriptRunner* runner = nullptr;
};
}  // namespace

TEST_F(QueueTest, ManagerRunsOneCallbackPerFrameInOrderAndASceneChangeDropsTheRest) {
    std::vector<std::pair<char, int>> ran;  // (callback, frame)
    manager->ExecuteInUpdate([&] { ran.push_back({'a', Time::frameCount}); });
    manager->ExecuteInUpdate(nullptr);  // an empty entry still takes its frame
    manager->ExecuteInUpdate([&] { ran.push_back({'b', Time::frameCount}); });
    manager->ExecuteInUpdate([&] { ran.push_back({'c', Time::frameCount}); });
    world.StepFrames(6);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0], std::make_pair('a', 1));
    EXPECT_EQ(ran[1], std::make_pair('b', 3));
    EXPECT_EQ(ran[2], std::make_pair('c', 4));
    EXPECT_EQ(MainThreadManager::Instance, manager);

    ran.clear();
    manager->ExecuteInUpdate([&] {
        ran.push_back({'a', Time::frameCount});
        SceneManager::LoadScene("Map");  // the scene changes at the end of this frame
    });
    manager->ExecuteInUpdate([&] { ran.push_back({'b', Time::frameCount}); });
    manager->ExecuteInUpdate([&] { ran.push_back({'c', Time::frameCount}); });
    world.StepFrames(5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Map");
    ASSERT_EQ(ran.size(), 1u) << "b and c belonged to the old scene";
    EXPECT_EQ(manager->PendingCount(), 0u);

    manager->ExecuteInUpdate([&] { ran.push_back({'d', Time::frameCount}); });
    world.Step(Time::STEP);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].first, 'd');
}

TEST_F(QueueTest, RunnerRunsEverythingEachFrameAlsoWhatCallbacksQueueDuringThePass) {
    LogCapture log;
    std::vector<std::string> ran;
    world.StepFrames(2);
    EXPECT_EQ(log.Count("main thread event count > 0"), 0);

    runner->Run([&] {
        ran.push_back("first");
        runner->Run([&] {
            ran.push_back("queued by first");
            runner->Run([&] { ran.push_back("queued by that one"); });
        });
    });
    runner->Run(nullptr);
    runner->Run([&] { ran.push_back("second"); });
    world.Step(Time::STEP);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first", "queued by that one"}));
    EXPECT_EQ(runner->PendingCount(), 0u);
    EXPECT_EQ(log.Count("main thread event count > 0"), 1);
    world.StepFrames(3);
    EXPECT_EQ(ran.size(), 4u) << "nothing runs twice";
    EXPECT_EQ(log.Count("main thread event count > 0"), 1);
}

// Eight threads feed both queues at once while the main thread steps frames; some callbacks queue
// a follow-up on their own queue. Every callback must run exactly once, and each thread's
// callbacks in the order it queued them.
TEST_F(QueueTest, BothQueuesFedFromManyThreadsLoseNothingAndRunNothingTwice) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 10000;
    constexpr int kTotal = kThreads * kPerThread;
    constexpr int kFollowEvery = 500;  // also a follow-up for these
    constexpr int kFollowUps = kTotal / kFollowEvery;

    struct Tally {
        std::vector<int> runs = std::vector<int>(kTotal + kFollowUps, 0);
        std::vector<int> lastSeq = std::vector<int>(kThreads, -1);
        bool inOrder = true;
        int done = 0;
    };
    Tally managerTally, runnerTally;

    // Main thread only: callbacks run there.
    auto record = [](Tally& t, int id) {
        ++t.runs[id];
        ++t.done;
        if (id < kTotal) {
            int thread = id / kPerThread, seq = id % kPerThread;
            if (seq <= t.lastSeq[thread]) t.inOrder = false;
            t.lastSeq[thread] = seq;
        }
    };

    std::latch start(kThreads + 1);
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i) {
                int id = t * kPerThread + i;
                bool follow = id % kFollowEvery == 0;
                int followId = kTotal + id / kFollowEvery;
                manager->ExecuteInUpdate([&, id, follow, followId] {
                    record(managerTally, id);
                    if (follow) manager->ExecuteInUpdate([&, followId] { record(managerTally, followId); });
                });
                runner->Run([&, id, follow, followId] {
                    record(runnerTally, id);
                    if (follow) runner->Run([&, followId] { record(runnerTally, followId); });
                });
                if (i % 64 == 0) std::this_thread::yield();  // spread the feed over many frames
            }
            finished.fetch_add(1);
        });
    start.arrive_and_wait();

    // The manager needs a frame per callback; the cap only stops a broken queue from spinning
    // forever. Frames stepped while producers are still feeding do not count against it: on a
    // loaded machine the producers may be descheduled for a long time.
    const int maxFrames = 4 * (kTotal + kFollowUps);
    int frames = 0;
    while (frames < maxFrames &&
           (finished.load() < kThreads || manager->PendingCount() > 0 || runner->PendingCount() > 0)) {
        bool feeding = finished.load() < kThreads;
        world.Step(Time::STEP);
        if (!feeding) ++frames;
        else std::this_thread::yield();
    }
    for (auto& p : producers) p.join();

    for (Tally* t : {&managerTally, &runnerTally}) {
        const char* which = t == &managerTally ? "manager" : "runner";
        EXPECT_EQ(t->done, kTotal + kFollowUps) << which;
        int wrong = 0;
        for (int n : t->runs) wrong += n != 1;
        EXPECT_EQ(wrong, 0) << which << ": callbacks lost or run twice";
        EXPECT_TRUE(t->inOrder) << which << ": one thread's callbacks out of order";
    }
}
