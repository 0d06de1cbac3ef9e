#pragma once
// One gift of the daily reward popup: slot 0 is the free gift that comes back FREE_INTERVAL
// seconds after each claim, slots 1 to 4 the row claimed one after the other. Its claim button is
// wired in the scene to GetReward (claim now) or GetRewardFinal (claim after a rewarded advert).
#include "engine/core/Component.h"

class Button;
class DailyReward;
class GameObject;
class Text;
class TimeCounter;

class MyReward : public ComponentT<MyReward> {
public:
    static constexpr double FREE_INTERVAL = 600.0;  // seconds, the free gift's wait
    static constexpr const char* PLACEMENT = "default";

    // Set in the scene.
    int amount = 1;  // auto-draws given
    TimeCounter* timeCounter = nullptr;
    Text* free = nullptr;  // shown when the free gift is ready
    GameObject* lockedGroup = nullptr;
    GameObject* unlockedGroup = nullptr;
    GameObject* activeGroup = nullptr;
    Text* amountTxt = nullptr;
    Button* claimButton = nullptr;
    int index = 1;       // its slot in hasClaim
    bool final = false;  // the last gift of the row
    DailyReward* dailyReward = nullptr;  // the popup it belongs to

    void GetReward();
    void GetRewardFinal();
    void CheckFreeGift();

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void Update() override;
};
