#pragma once
// Keeps the free gift's wait counted every frame (FreeGiftClock) on an object that is always
// awake, so the wait runs on while the daily reward button and its popup are hidden.
#include "engine/core/Component.h"
#include "game/progression/rewards/FreeGiftClock.h"

class DailyRewardClock : public ComponentT<DailyRewardClock> {
public:
    static inline DailyRewardClock* Instance = nullptr;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Tick();
    FreeGiftClock clock;
};
