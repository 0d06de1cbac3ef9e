#pragma once
// The wait for the daily reward's free gift, counted in real time across runs: it is claimable
// FREE_INTERVAL seconds after a claim whatever the player does meanwhile, screen shown or not,
// game open or closed. The record's freeTimeRemain is the wait left and lastRewardTick the wall
// clock (UTC, DateTime ticks) up to which it was counted, so any save keeps the two together.
//
// Each frame takes off the run's own clock (unscaled: the settings pause does not stop the wait)
// and, when the wall clock ran ahead of it by a second or more (the game in the background, a
// stall, the clock put forward), that lead in whole seconds. A run starts by taking off the wall
// time since the record was last counted. A wall clock put back takes nothing off and nothing
// is added back: the wait never grows, so it is never longer than FREE_INTERVAL either.
#include <cstdint>

class DailyRewardInfo;

class FreeGiftClock {
public:
    static constexpr double FREE_INTERVAL = 600;  // seconds from a claim to the next free gift
    static constexpr double JUMP_SECONDS = 1;     // wall-clock lead that counts as time away

    // Seconds a frame takes off the wait: its run time, plus the wall clock's lead when it is a jump.
    static double Elapsed(double runSeconds, double wallSeconds);

    // The first reading of a run; then Tick every frame. `utcTicks` is DateTime::UtcNow().Ticks(),
    // `runClock` the run's unscaled clock in seconds.
    void Start(DailyRewardInfo& info, int64_t utcTicks, double runClock);
    void Tick(DailyRewardInfo& info, int64_t utcTicks, double runClock);
    bool started() const { return running; }

    // The free gift claimed now: the whole wait again from this moment.
    static void Claimed(DailyRewardInfo& info, int64_t utcTicks);

private:
    bool running = false;
    double lastRunClock = 0;
};
