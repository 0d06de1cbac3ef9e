#include "game/progression/rewards/DailyRewardClock.h"

#include "engine/core/Time.h"
#include "game/core/DateTime.h"
#include "game/progression/rewards/RewardRecord.h"

void DailyRewardClock::Awake() {
    if (!Instance) Instance = this;
    Tick();  // the time away is off the wait before anything shows it
}

void DailyRewardClock::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DailyRewardClock::Update() { Tick(); }

void DailyRewardClock::Tick() {
    if (DailyRewardInfo* info = RewardRecord::Daily()) clock.Tick(*info, DateTime::UtcNow().Ticks(), Time::unscaledTimeAsDouble);
}
