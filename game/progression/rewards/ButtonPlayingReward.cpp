/*
 * Turns the record's win count into a claimable gift. A click marks the gift as pending and hands
 * it to IGiftPopup; the record is changed in the landing callback, not in the click. Until then
 * winCount still stands at 10 or more, so giftPending is what keeps a second click from paying
 * again.
 */
#include "game/progression/rewards/ButtonPlayingReward.h"

#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/rewards/RewardRecord.h"

void ButtonPlayingReward::OnCloned(const CloneMap& map) {
    map.RemapInPlace(btnClaimReward);
    map.RemapInPlace(txtClaim);
    map.RemapInPlace(mainDisplay);
}

void ButtonPlayingReward::CheckConditionClaimReward() {
    const UserData* u = GameSystem::userdata.get();
    int wins = u ? u->winCount : 0;
    bool ready = wins >= WIN_REQUIRE_GIFTBOX && !giftPending;
    if (btnClaimReward) btnClaimReward->SetInteractable(ready);
    if (txtClaim)
        txtClaim->SetText(wins >= WIN_REQUIRE_GIFTBOX ? std::string("Claim")
                                                      : "Drawed\n" + std::to_string(wins) + "/" + std::to_string(WIN_REQUIRE_GIFTBOX));
}

void ButtonPlayingReward::OnClickClaimReward() {
    const UserData* u = GameSystem::userdata.get();
    if (!u || u->winCount < WIN_REQUIRE_GIFTBOX || giftPending) return;
    giftPending = true;
    // Redrawn with giftPending set, the button goes off at once, while the text still reads
    // "Claim".
    CheckConditionClaimReward();
    GameManager* gm = GameManager::Instance;
    Handle<ButtonPlayingReward> self(this);
    Service<IGiftPopup>::Get().ShowPopupGift(1, gm ? gm->btnAutoDraw : nullptr, GiftItem::AutoDraw, [self] {
        if (UserData* rec = GameSystem::userdata.get()) {
            rec->winCount = 0;
            rec->freeAutoDrawCount += 1;
            GameSystem::SaveUserDataToLocal();
        }
        RewardRecord::RedrawAutoDraw();
        // The record is paid and saved above this check, so the gift counts even if the button is
        // gone when it lands.
        if (!self) return;
        self->giftPending = false;
        self->CheckConditionClaimReward();
    });
}
