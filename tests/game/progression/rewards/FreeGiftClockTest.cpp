// The free gift's wait in real time: the run's own clock every frame, the wall clock's jumps
// forward in whole seconds, nothing for a clock put back, and the time between runs.
#include <gtest/gtest.h>

#include "game/core/DailyRewardInfo.h"
#include "game/progression/rewards/FreeGiftClock.h"

namespace {
constexpr int64_t TPS = DateTime::TICKS_PER_SECOND;
constexpr int64_t T0 = 638000000000000000;  // some moment in 2022, in DateTime ticks
constexpr double FRAME = 1.0 / 60.0;
int64_t At(double seconds) { return T0 + int64_t(seconds * TPS); }
}  // namespace

TEST(FreeGiftClock, AFrameTakesItsRunTimeAndAWallJumpInWholeSeconds) {
    struct Case {
        double run, wall, want;
    } cases[] = {
        {FRAME, 0.004, FRAME},               // stepped faster than real time: the run's clock counts
        {FRAME, FRAME, FRAME},               // the two agree
        {FRAME, 0.9, FRAME},                 // a hitch under a second is not time away
        {FRAME, 300.004, 300 + FRAME},       // the clock put forward 300 s
        {0.1, 2.45, 0.1 + 2},                // a 2.35 s stall, in whole seconds
        {FRAME, -3600, FRAME},               // the clock put back: nothing more, nothing less
        {-1, 5, 5},                          // a run clock that went back counts as no run time
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FreeGiftClock::Elapsed(c.run, c.wall), c.want, 1e-9) << "run " << c.run << ", wall " << c.wall;
}

// Frame by frame from a claim, the wall clock creeping at a real pace while the game steps.
struct GameRun {
    DailyRewardInfo info;
    FreeGiftClock clock;
    double runClock = 0, wall = 0;
    int frames = 0;
    void Claim() {
        clock.Tick(info, At(wall), runClock);
        FreeGiftClock::Claimed(info, At(wall));
    }
    void Frames(int n, double wallPerFrame = 0.003) {
        for (int i = 0; i < n; ++i) {
            runClock += FRAME;
            wall += wallPerFrame;
            clock.Tick(info, At(wall), runClock);
            ++frames;
        }
    }
};

TEST(FreeGiftClock, ClaimableExactly600SecondsOfFramesAfterAClaim) {
    GameRun r;
    r.Claim();
    EXPECT_EQ(r.info.freeTimeRemain, FreeGiftClock::FREE_INTERVAL);
    EXPECT_EQ(r.info.lastRewardTick, At(0));
    r.Frames(36000 - 1);
    EXPECT_GT(r.info.freeTimeRemain, 0) << "one frame short of 600 s";
    r.Frames(1);
    EXPECT_EQ(r.info.freeTimeRemain, 0) << "600 s of frames";
    r.Frames(60);
    EXPECT_EQ(r.info.freeTimeRemain, 0) << "stays claimable";
}

TEST(FreeGiftClock, TheWallClockMovedWhileRunningCountsForwardAndNeverBack) {
    struct Case {
        double jump;      // seconds the wall clock is moved, 100 s after the claim
        int framesAfter;  // frames after the jump until claimable
    } cases[] = {{300, 200 * 60}, {-3600, 500 * 60}, {1000, 1}, {-1e7, 500 * 60}};
    for (const Case& c : cases) {
        GameRun r;
        r.Claim();
        r.Frames(100 * 60);
        r.wall += c.jump;
        r.Frames(c.framesAfter - 1);
        if (c.framesAfter > 1) EXPECT_GT(r.info.freeTimeRemain, 0) << "jump " << c.jump;
        EXPECT_LE(r.info.freeTimeRemain, FreeGiftClock::FREE_INTERVAL) << "jump " << c.jump << ": never a longer wait";
        r.Frames(1);
        EXPECT_EQ(r.info.freeTimeRemain, 0) << "jump " << c.jump;
    }
}

TEST(FreeGiftClock, ANewRunTakesOffTheWallTimeSinceTheRecordWasCounted) {
    struct Case {
        double remain;     // the record's wait when the last run ended
        double away;       // wall seconds from that moment to the new run
        double want;
    } cases[] = {
        {500, 300, 200},
        {500, 300.4, 200},   // whole seconds
        {500, 0.5, 500},     // a quick restart is no time away
        {500, -3600, 500},   // the clock put back between runs
        {500, 86400, 0},
        {5000, 0, 600},      // a wait longer than a claim's is cut to one
    };
    for (const Case& c : cases) {
        DailyRewardInfo info;
        info.hasClaim = std::vector<bool>{true, false, false, false, false};
        info.freeTimeRemain = c.remain;
        info.lastRewardTick = At(0);
        FreeGiftClock clock;
        clock.Start(info, At(c.away), 7.5);
        EXPECT_DOUBLE_EQ(info.freeTimeRemain, c.want) << "wait " << c.remain << ", away " << c.away;
        EXPECT_EQ(info.lastRewardTick, At(c.away)) << "counted up to now";
        // From there the run's clock goes on (its first frame after 7.5 s of start-up).
        clock.Tick(info, At(c.away) + TPS / 100, 7.5 + FRAME);
        EXPECT_NEAR(info.freeTimeRemain, std::max(0.0, c.want - FRAME), 1e-9);
    }
}

TEST(FreeGiftClock, ARecordFromBeforeTheCountGoesByItsClaim) {
    // lastRewardTick 0: the wait left counts from the claim, so 100 s of it were already gone.
    DailyRewardInfo info;
    info.hasClaim = std::vector<bool>{true, false, false, false, false};
    info.lastGetRewardTime = DateTime(At(0), DateTimeKind::Utc);
    info.freeTimeRemain = 500;
    FreeGiftClock clock;
    clock.Start(info, At(400), 0);
    EXPECT_DOUBLE_EQ(info.freeTimeRemain, 200);
}
