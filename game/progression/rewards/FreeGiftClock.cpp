#include "game/progression/rewards/FreeGiftClock.h"

#include <algorithm>
#include <cmath>

#include "game/core/DailyRewardInfo.h"

namespace {
double Seconds(int64_t ticks) { return double(ticks) / double(DateTime::TICKS_PER_SECOND); }

// Frame steps of 1/60 s do not add up to whole seconds exactly; what is left of a wait that has
// run out is no wait.
constexpr double DONE = 1e-6;

void TakeOff(DailyRewardInfo& info, double seconds) {
    info.freeTimeRemain -= seconds;
    if (info.freeTimeRemain < DONE) info.freeTimeRemain = 0;
}
}  // namespace

double FreeGiftClock::Elapsed(double runSeconds, double wallSeconds) {
    double run = std::max(0.0, runSeconds);
    double lead = wallSeconds - run;
    return run + (lead >= JUMP_SECONDS ? std::round(lead) : 0.0);
}

void FreeGiftClock::Start(DailyRewardInfo& info, int64_t utcTicks, double runClock) {
    running = true;
    lastRunClock = runClock;
    if (info.freeTimeRemain <= 0) return;
    info.freeTimeRemain = std::min(info.freeTimeRemain, FREE_INTERVAL);
    int64_t countedTo = info.lastRewardTick;
    if (countedTo <= 0) {
        // A record from before this count: the wait left was counted from the claim onwards.
        countedTo = info.lastGetRewardTime.ToUniversalTime().Ticks() +
                    int64_t((FREE_INTERVAL - std::min(info.freeTimeRemain, FREE_INTERVAL)) * DateTime::TICKS_PER_SECOND);
    }
    double away = Seconds(utcTicks - countedTo);
    double take = away >= JUMP_SECONDS ? std::round(away) : 0.0;
    TakeOff(info, take);
    info.lastRewardTick = utcTicks;
}

void FreeGiftClock::Tick(DailyRewardInfo& info, int64_t utcTicks, double runClock) {
    if (!running) {
        Start(info, utcTicks, runClock);
        return;
    }
    double run = runClock - lastRunClock;
    lastRunClock = runClock;
    if (info.freeTimeRemain <= 0) return;
    double wall = Seconds(utcTicks - info.lastRewardTick);
    TakeOff(info, Elapsed(run, wall));
    info.lastRewardTick = utcTicks;
}

void FreeGiftClock::Claimed(DailyRewardInfo& info, int64_t utcTicks) {
    info.freeTimeRemain = FREE_INTERVAL;
    info.lastRewardTick = utcTicks;
}
