/*
 * Handles one gift of the daily reward popup: index 0 is the timed free gift, higher indexes are
 * the row. For index 0, Update watches the wait that FreeGiftClock counts down in the record and
 * redraws when it ends. Claiming goes through GetReward, directly or from the rewarded ad's
 * callback; it pays the record first and then starts the gift popup, which is only for show.
 */
#include "game/progression/rewards/MyReward.h"

#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DateTime.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/rewards/DailyReward.h"
#include "game/progression/rewards/FreeGiftClock.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/progression/rewards/TimeCounter.h"
#include "game/services/IAds.h"

void MyReward::OnCloned(const CloneMap& map) {
    map.RemapInPlace(timeCounter);
    map.RemapInPlace(free);
    map.RemapInPlace(lockedGroup);
    map.RemapInPlace(unlockedGroup);
    map.RemapInPlace(activeGroup);
    map.RemapInPlace(amountTxt);
    map.RemapInPlace(claimButton);
    map.RemapInPlace(dailyReward);
}

void MyReward::OnEnable() {
    if (amountTxt) amountTxt->SetText("+" + std::to_string(amount) + " " + DailyReward::AUTO_DRAW_TEXT);
}

void MyReward::Update() {
    if (index != 0 || !claimButton) return;
    const DailyRewardInfo* info = RewardRecord::Daily();
    if (!info) return;
    // The counter shows the wait as the clock counts it; it opens up the moment the wait is over.
    bool ready = RewardRecord::FreeGiftReady(*info);
    // CheckFreeGift saves the record, so it is called just when the button disagrees with the
    // wait, not every frame; in between, only the counter's seconds are updated.
    if (ready != claimButton->interactable()) CheckFreeGift();
    else if (!ready && timeCounter) timeCounter->second = info->freeTimeRemain;
}

void MyReward::CheckFreeGift() {
    if (index != 0) return;
    DailyRewardInfo* info = RewardRecord::Daily();
    if (!info) return;
    bool usable = RewardRecord::FreeGiftReady(*info);
    if (claimButton) claimButton->SetInteractable(usable);
    if (timeCounter) {
        timeCounter->gameObject->SetActive(!usable);
        // With 245 s left, for example, the button is off, `free` is hidden and the counter starts
        // from 245.
        if (!usable) timeCounter->SetTime(info->freeTimeRemain);
    }
    if (free) free->gameObject->SetActive(usable);
    GameSystem::SaveUserDataToLocal();
}

void MyReward::GetReward() {
    DailyRewardInfo* info = RewardRecord::Daily();
    UserData* u = GameSystem::userdata.get();
    if (!info || !u) {
        Debug::LogError("MyReward: no player record to put the gift in");
        return;
    }
    // Checked against the record again, so a call that arrives during the wait pays nothing and
    // does not restart the 600 s.
    if (index == 0 && !RewardRecord::FreeGiftReady(*info)) {
        Debug::LogWarning("MyReward: the free gift is not ready yet");
        return;
    }
    RewardRecord::SetClaimed(*info, index, true);
    u->freeAutoDrawCount += amount;
    if (index == 0) {
        info->lastGetRewardTime = DateTime::Now();
        // Sets the wait back to 600 s and stamps it in UTC, the clock FreeGiftClock goes on
        // counting from; the save below stores both with the payment.
        FreeGiftClock::Claimed(*info, DateTime::UtcNow().Ticks());
    }
    GameSystem::SaveUserDataToLocal();
    GameManager* gm = GameManager::Instance;
    // The boosters are already saved, so the landing only has to redraw the count. Without a
    // GameManager the target is null and the item shrinks where it is.
    Service<IGiftPopup>::Get().ShowPopupGift(amount, gm ? gm->btnAutoDraw : nullptr, GiftItem::AutoDraw,
                                             [] { RewardRecord::RedrawAutoDraw(); });
    // RefreshGifts rather than UpdateClaimButtonInteractable, which would clear the row as soon as
    // its third gift is claimed instead of showing it claimed.
    if (dailyReward) dailyReward->RefreshGifts();
}

void MyReward::GetRewardFinal() {
    Handle<MyReward> self(this);
    Service<IAds>::Get().ShowRewardedAds(
        [self] {
            // The callback can come after this component is gone; then nothing is closed or paid.
            if (!self) return;
            if (self->dailyReward) {
                self->dailyReward->OnClickClose();
                if (self->final) self->dailyReward->ResetReward();
            }
            self->GetReward();
        },
        PLACEMENT);
}
