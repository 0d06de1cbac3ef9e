/*
 * Each time the ticket is enabled it decides afresh whether to make an offer, and background
 * carries that choice to the tap. OnClick gives the advert service a callback that applies the
 * theme through BackgroundManager, then loads the level through GameManager. Both managers are
 * looked up when the callback runs, so neither has to exist at the tap.
 */
#include "game/map/visit/ButtonTicketFlyMap.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/services/IAds.h"

void ButtonTicketFlyMap::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) Debug::LogWarning("ButtonTicketFlyMap: no canvas group on " + gameObject->name);
}

void ButtonTicketFlyMap::SetInteractable(bool on) {
    if (canvasGroup) {
        canvasGroup->interactable = on;
        canvasGroup->blocksRaycasts = on;
    }
    if (auto* b = GetComponent<Button>()) b->SetInteractable(on);
}

void ButtonTicketFlyMap::OnEnable() {
    UserData* u = GameSystem::userdata.get();
    if (!u) return;
    background = nullptr;
    std::vector<Background*> locked;
    if (BackgroundManager::Instance) locked = BackgroundManager::Instance->GetAllLockedBackground(true);
    if (canvasGroup) {
        // A fade still running from an earlier showing would overwrite the alpha reset below.
        Tween::Kill(canvasGroup);
        canvasGroup->alpha = 0;
    }
    // With MIN_LEVEL_SHOW at 2, level 2 gets no offer and level 3 does. The empty test also
    // protects the random index.
    if (u->level > MIN_LEVEL_SHOW && !locked.empty()) {
        background = locked[Random::Range(0, int(locked.size()))];
        if (imgDemo) imgDemo->sprite = background->data.sprite;
        if (canvasGroup) DOFade(canvasGroup, 1, FADE_TIME);
        SetInteractable(true);
    } else {
        SetInteractable(false);
    }
}

void ButtonTicketFlyMap::OnClick() {
    if (!background) return;
    // The callback runs later, so it holds a handle and tests it in case the background is gone by
    // then.
    Handle<Background> theme(background);
    Service<IAds>::Get().ShowRewardedAds(
        [theme] {
            BackgroundManager* m = BackgroundManager::Instance;
            if (m && theme) {
                m->SetCurrentBackground(theme.Get());
                m->ResetShowCount();
            }
            // Outside the theme check, so the level starts even when no theme could be applied.
            if (GameManager::Instance && GameSystem::userdata)
                GameManager::Instance->LoadLevelAndStartGame(GameSystem::userdata->level);
        },
        PLACEMENT);
}

void ButtonTicketFlyMap::OnCloned(const CloneMap& map) {
    map.RemapInPlace(imgDemo);
    map.RemapInPlace(canvasGroup);
}
