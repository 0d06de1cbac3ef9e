/*
 * Spends a free use from the player record or asks for an advert, and in both cases ends in the
 * pen's automatic completion. Each change of the count is saved first and then shown on the
 * button.
 */
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Pen.h"
#include "game/services/IAds.h"
#include "game/gameplay/palette/detail/BoosterDisplay.h"

namespace {
UserData* Record() {
    // Only logs; the null still goes back, so callers must test the result.
    if (!GameSystem::userdata) Debug::LogError("ButtonWatchAdsAutoDraw: no player record (is the boot object in the scene?)");
    return GameSystem::userdata.get();
}

void AutoComplete() {
    Pen* pen = GameManager::Instance ? GameManager::Instance->pen : nullptr;
    if (!pen) {
        Debug::LogError("ButtonWatchAdsAutoDraw: no pen on GameManager");
        return;
    }
    pen->DrawAutoComplete(DrawStatus::AutoComplete);
}
}  // namespace

void ButtonWatchAdsAutoDraw::OnCloned(const CloneMap& map) {
    map.RemapInPlace(txtFreeCount);
    map.RemapInPlace(imgAds);
}

void ButtonWatchAdsAutoDraw::UpdateDisplay() {
    const UserData* u = GameSystem::userdata.get();
    detail::ShowBoosterCount(txtFreeCount, imgAds, u ? u->freeAutoDrawCount : 0);
}

void ButtonWatchAdsAutoDraw::OnClick() {
    UserData* u = Record();
    if (!u) return;
    if (u->freeAutoDrawCount <= 0) {
        Service<IAds>::Get().ShowAds(AD_ID);
        return;
    }
    // The use is taken and saved before the pen starts, so quitting during the drawing does not
    // give it back.
    u->freeAutoDrawCount -= 1;
    GameSystem::SaveUserDataToLocal();
    UpdateDisplay();
    AutoComplete();
}

void ButtonWatchAdsAutoDraw::OnWatchAdsComplete() {
    // Runs before the record is looked up, so a missing record costs the stored uses but not the
    // drawing.
    AutoComplete();
    UserData* u = Record();
    if (!u) return;
    u->freeAutoDrawCount = FREE_AFTER_ADS;
    GameSystem::SaveUserDataToLocal();
    UpdateDisplay();
}
