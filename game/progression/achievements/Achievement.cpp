/*
 * Sets a badge's opacity from the share of the required flags found in the player's record, and
 * sends that share to the detail panel on a tap. The opacity is worked out in OnEnable, which
 * relies on Awake having found or added the canvas group.
 */
#include "game/progression/achievements/Achievement.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameSystem.h"
#include "game/progression/achievements/InfoAchievement.h"

void Achievement::OnCloned(const CloneMap& map) { map.RemapInPlace(canvasGroup); }

void Achievement::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject->AddComponent<CanvasGroup>();
}

float Achievement::Progress() const {
    const UserData* u = GameSystem::userdata.get();
    if (!u || !u->countryLib) return 0;
    float need = achievementsReadable.achievementNumberFlagRequire;
    if (need <= 0) return 1;  // nothing to draw for it
    // Not capped at 1: 12 flags against a requirement of 10 give 1.2.
    return float(u->countryLib->size()) / need;
}

void Achievement::OnEnable() { canvasGroup->alpha = Reached() ? REACHED_ALPHA : NOT_REACHED_ALPHA; }

void Achievement::OnClickDisplay() {
    if (InfoAchievement::Instance)
        InfoAchievement::Instance->SetInfo(achievementsReadable.achievementTitle, achievementsReadable.achievementDescription,
                                           Progress());
}
