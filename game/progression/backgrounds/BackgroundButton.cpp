/*
 * Draws one chooser entry from the record and the scene's backgrounds, and turns a tap into a
 * change of background. Both badges stay hidden unless the manager has a background with this id.
 * The manager unlocks, saves and redraws the chooser.
 */
#include "game/progression/backgrounds/BackgroundButton.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSystem.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/services/IAds.h"

void BackgroundButton::Display() {
    BackgroundManager* m = BackgroundManager::Instance;
    bool known = m && m->FindBackground(id);
    UserData* u = GameSystem::userdata.get();
    if (adIcon) adIcon->SetActive(known && !BackgroundManager::IsUnlocked(id));
    if (useIcon) useIcon->SetActive(known && u && u->backgroundId == id);
}

void BackgroundButton::SetBackground() {
    BackgroundManager* m = BackgroundManager::Instance;
    if (!m || !m->FindBackground(id)) return;  // no advert that could pay for nothing
    if (BackgroundManager::IsUnlocked(id)) {
        m->SetCurrentBackground(id);
        return;
    }
    BackgoundID wanted = id;
    // The callback keeps the id rather than this button and looks the manager up again, since
    // either may be gone once the advert has paid.
    Service<IAds>::Get().ShowRewardedAds(
        [wanted] {
            if (BackgroundManager::Instance) BackgroundManager::Instance->SetCurrentBackground(wanted);
        },
        PLACEMENT);
}

void BackgroundButton::OnCloned(const CloneMap& map) {
    map.RemapInPlace(adIcon);
    map.RemapInPlace(useIcon);
}
