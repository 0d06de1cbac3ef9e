/*
 * Opens and closes a panel with scale tweens on unscaled time, so they play even when the game is
 * paused. Opening activates the group and panel first and animates after a short delay; closing
 * animates first and deactivates both at the end.
 */
#include "game/ads/PopupNoRewardManager.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

namespace {
constexpr float GROW_DELAY = 0.01f;  // seconds, unscaled
constexpr float SMALL = 0.5f;
}  // namespace

void PopupNoRewardManager::DisplayPanel(GameObject* panel) {
    if (!panel) return;
    if (noRewardGroup) noRewardGroup->SetActive(true);
    panel->SetActive(true);
    Handle<GameObject> target(panel);
    // Copied so that the delayed callback need not read this component, which may be gone by then.
    float seconds = dotSpeed;
    Tween::DelayedCall(
        GROW_DELAY,
        [target, seconds] {
            GameObject* p = target.Get();
            if (!p) return;
            p->transform->SetLocalScale(Vector3(SMALL));
            DOScale(p->transform, 1.0f, seconds).SetEase(Ease::OutBack).SetUpdate(true);
        },
        true);
}

void PopupNoRewardManager::UnDisplayerPanel(GameObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    // Starts the shrink from full size even when the panel is closed while still growing.
    panel->transform->SetLocalScale(Vector3(1));
    Handle<GameObject> target(panel), group(noRewardGroup);
    DOScale(panel->transform, SMALL, dotSpeed).SetEase(Ease::InBack).SetUpdate(true).OnComplete([target, group] {
        if (GameObject* g = group.Get()) g->SetActive(false);
        if (GameObject* p = target.Get()) p->SetActive(false);
    });
}

void PopupNoRewardManager::TestDisplay() { DisplayPanel(panelNoAdsAtMoment); }

void PopupNoRewardManager::OnCloned(const CloneMap& map) {
    map.RemapInPlace(panelNoAdsAtMoment);
    map.RemapInPlace(panelNoWifi);
    map.RemapInPlace(noRewardGroup);
}
