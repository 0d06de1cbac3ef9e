/*
 * Runs the popup from opening to closing and draws the gift row from the player record. Opening
 * brings the claim state up to date, which may start a new row, then pops the body and the close
 * button in; closing shrinks the body before the object is switched off. The claim state lives in
 * the record, so a redraw can be repeated at no cost to it.
 */
#include "game/progression/rewards/DailyReward.h"

#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/MyReward.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/services/IBanners.h"

void DailyReward::OnCloned(const CloneMap& map) {
    for (MyReward*& r : rewards) map.RemapInPlace(r);
    map.RemapInPlace(timeReward);
    map.RemapInPlace(mainDisplay);
    map.RemapInPlace(btnClose);
    map.RemapInPlace(hint);
    map.RemapInPlace(autoDraw);
}

void DailyReward::Awake() { userData = GameSystem::userdata.get(); }

void DailyReward::OnEnable() {
    if (!userData) userData = GameSystem::userdata.get();
    UpdateClaimButtonInteractable();
    Transform* body = mainDisplay;
    Transform* close = btnClose ? btnClose->transform : nullptr;
    if (body) {
        Tween::Kill(body);
        body->SetLocalScale(Vector3(0.5f, 0.5f, 1));
        Sequence s = Tween::Sequence().SetLink(this);
        s.Append(DOScale(body, Vector3(1, 1, 1), ANIMATION_TIME).SetEase(Ease::OutBack));
        if (close) {
            Tween::Kill(close);
            // Halved now although its own tween comes second: it waits at half size for the 0.5 s
            // the body takes, and the whole opening lasts 1 s.
            close->SetLocalScale(Vector3(0.5f, 0.5f, 1));
            s.Append(DOScale(close, Vector3(1, 1, 1), ANIMATION_TIME).SetEase(Ease::OutBack));
        }
    }
    Service<IBanners>::Get().SetCustomBannerVisible(true);
}

void DailyReward::OnClickClose() {
    Service<IBanners>::Get().SetCustomBannerVisible(false);
    Handle<GameObject> self(gameObject);
    if (!mainDisplay) {
        gameObject->SetActive(false);
        return;
    }
    Tween::Kill(mainDisplay);
    // Switching off waits for the end of the tween, as an inactive popup would not show the
    // shrink.
    DOScale(mainDisplay, Vector3(0.5f, 0.5f, 1), ANIMATION_TIME).SetEase(Ease::InBack).SetLink(this).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void DailyReward::ResetReward() {
    DailyRewardInfo* info = RewardRecord::Daily();
    if (!info || !info->hasClaim) return;
    // Starts at 1 because entry 0 belongs to the timed free gift, which is not part of the row.
    for (int i = 1; i < int(info->hasClaim->size()); ++i) RewardRecord::SetClaimed(*info, i, false);
    GameSystem::SaveUserDataToLocal();
}

void DailyReward::UpdateClaimButtonInteractable() {
    DailyRewardInfo* info = RewardRecord::Daily();
    if (!info) return;
    if (RewardRecord::Claimed(*info, 1) && RewardRecord::Claimed(*info, 2) && RewardRecord::Claimed(*info, 3)) {
        // The marks are cleared and saved before RefreshGifts below, so the row is drawn with gift
        // 1 claimable again.
        for (int i = 1; i <= 3; ++i) RewardRecord::SetClaimed(*info, i, false);
        GameSystem::SaveUserDataToLocal();
    }
    if (timeReward) timeReward->CheckFreeGift();
    RefreshGifts();
}

void DailyReward::RefreshGifts() {
    if (UserData* u = GameSystem::userdata.get()) {
        if (hint) hint->SetText(std::to_string(u->freeHintCount));
        if (autoDraw) autoDraw->SetText(std::to_string(u->freeAutoDrawCount));
    }
    DailyRewardInfo* info = RewardRecord::Daily();
    if (!info) return;
    for (MyReward* r : rewards) {
        if (!r || r->index < 1) continue;
        int i = r->index;
        bool claimed = RewardRecord::Claimed(*info, i);
        // With gift 1 claimed and 2 and 3 not, gift 1 shows its unlockedGroup, gift 2 is reachable
        // and gets the button and activeGroup, and gift 3 shows its lockedGroup because 2 is
        // unclaimed.
        bool reachable = i == 1 || RewardRecord::Claimed(*info, i - 1);
        bool usable = !claimed && reachable;
        if (r->claimButton) r->claimButton->SetInteractable(usable);
        if (r->lockedGroup) r->lockedGroup->SetActive(i > 1 && !reachable);
        if (r->unlockedGroup) r->unlockedGroup->SetActive(claimed);
        if (r->activeGroup) r->activeGroup->SetActive(usable);
    }
}
