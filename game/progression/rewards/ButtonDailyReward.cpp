/*
 * Shows the daily reward's state on the gameplay button and opens its popup. Update polls the
 * record each frame, so the countdown and the highlight follow changes made elsewhere without
 * being told. Enabling and disabling the button both save the record.
 */
#include "game/progression/rewards/ButtonDailyReward.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/progression/rewards/TimeCounter.h"

void ButtonDailyReward::OnCloned(const CloneMap& map) {
    map.RemapInPlace(hightlight);
    map.RemapInPlace(group);
    map.RemapInPlace(timeDisplay);
    map.RemapInPlace(popup);
}

void ButtonDailyReward::OnEnable() {
    // The time away is already off the wait (DailyRewardClock); what shows is written out now.
    GameSystem::SaveUserDataToLocal();
    SetTime();
}

void ButtonDailyReward::OnDisable() { GameSystem::SaveUserDataToLocal(); }

// Shows the countdown only while some wait remains; a missing daily record counts as no wait and
// hides it.
void ButtonDailyReward::SetTime() {
    const DailyRewardInfo* info = RewardRecord::Daily();
    double remain = info ? info->freeTimeRemain : 0;
    if (!timeDisplay) return;
    timeDisplay->gameObject->SetActive(remain > 0);
    if (remain > 0) timeDisplay->SetTime(remain);
}

void ButtonDailyReward::Update() {
    const DailyRewardInfo* info = RewardRecord::Daily();
    double remain = info ? info->freeTimeRemain : 0;
    // A difference between the countdown's visibility and the wait means the wait has just begun
    // or ended, so SetTime switches it. Otherwise only the seconds are refreshed.
    if (timeDisplay) {
        // A claim made in the popup, or the wait running out, shows here at once.
        if (timeDisplay->gameObject->activeSelf() != (remain > 0)) SetTime();
        else if (remain > 0) timeDisplay->second = remain;
    }
    if (hightlight && hightlight->activeSelf() != PlayRewardClaimed()) hightlight->SetActive(PlayRewardClaimed());
}

// True while something can still be claimed: ten wins, or a free gift that is ready. Update shows
// the highlight on exactly this answer.
bool ButtonDailyReward::PlayRewardClaimed() const {
    const UserData* u = GameSystem::userdata.get();
    const DailyRewardInfo* info = RewardRecord::Daily();
    return (u && u->winCount >= WIN_REQUIRE_GIFTBOX) || (info && RewardRecord::FreeGiftReady(*info));
}

// Stores whether the wins are still short of the goal as the claimed flag of entry 4, and returns
// the same value: 9 wins give true, 10 give false. Without a record it returns true.
bool ButtonDailyReward::UpdateClaimPlayingReward() {
    const UserData* u = GameSystem::userdata.get();
    DailyRewardInfo* info = RewardRecord::Daily();
    bool below = !u || u->winCount < WIN_REQUIRE_GIFTBOX;
    if (info) RewardRecord::SetClaimed(*info, 4, below);
    return below;
}

void ButtonDailyReward::OnClick() {
    if (popup) popup->SetActive(true);
}
