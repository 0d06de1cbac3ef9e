/*
 * Spends a free hint from the player record or asks for an advert. A free use runs the reward
 * action bound to the advert's id, so both ways reach the hint through the same binding.
 */
#include "game/gameplay/palette/ButtonWatchAdsHint.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/services/IAds.h"
#include "game/services/IRewardActions.h"
#include "game/gameplay/palette/detail/BoosterDisplay.h"

namespace {
UserData* Record() {
    if (!GameSystem::userdata) Debug::LogError("ButtonWatchAdsHint: no player record (is the boot object in the scene?)");
    return GameSystem::userdata.get();
}
}  // namespace

void ButtonWatchAdsHint::OnCloned(const CloneMap& map) {
    map.RemapInPlace(txtFreeCount);
    map.RemapInPlace(imgAds);
}

void ButtonWatchAdsHint::UpdateDisplay() {
    const UserData* u = GameSystem::userdata.get();
    // Without a player record the button shows the same face as with a count of 0.
    detail::ShowBoosterCount(txtFreeCount, imgAds, u ? u->freeHintCount : 0);
}

void ButtonWatchAdsHint::OnClick() {
    UserData* u = Record();
    if (!u) return;
    if (u->freeHintCount <= 0) {
        Service<IAds>::Get().ShowAds(AD_ID);
        return;
    }
    // Taken and saved before the action runs, so the action already finds the lowered count.
    u->freeHintCount -= 1;
    GameSystem::SaveUserDataToLocal();
    UpdateDisplay();
    Service<IRewardActions>::Get().Run(AD_ID);
}

void ButtonWatchAdsHint::OnWatchAdsComplete() {
    UserData* u = Record();
    if (!u) return;
    u->freeHintCount = 0;
    GameSystem::SaveUserDataToLocal();
    UpdateDisplay();
    // The popup shows the hint; when there is none, the count has still been saved and displayed.
    if (GameManager::Instance && GameManager::Instance->popupRemember) GameManager::Instance->popupRemember->ShowHint();
}
