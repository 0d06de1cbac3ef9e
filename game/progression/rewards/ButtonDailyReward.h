#pragma once
// The gameplay button that opens the daily reward: its countdown shows the free gift's wait
// (counted by DailyRewardClock whether the button shows or not), and its highlight shows while
// something can be claimed: the free gift, or the play reward after 10 wins.
#include "engine/core/Component.h"

class CanvasGroup;
class GameObject;
class TimeCounter;

class ButtonDailyReward : public ComponentT<ButtonDailyReward> {
public:
    static constexpr int WIN_REQUIRE_GIFTBOX = 10;

    // Set in the scene.
    GameObject* hightlight = nullptr;
    CanvasGroup* group = nullptr;
    TimeCounter* timeDisplay = nullptr;
    GameObject* popup = nullptr;  // the daily reward popup its tap opens

    TimeCounter* TimeDisplay() const { return timeDisplay; }
    void SetTime();
    bool PlayRewardClaimed() const;
    bool UpdateClaimPlayingReward();
    void OnClick();

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};
