/*
 * Passes each request to its provider if one is set, and otherwise decides the outcome: an advert
 * request is logged and dropped, a gift callback is still scheduled, and a tutorial request is
 * ignored silently.
 */
#include "game/gameplay/palette/PaletteLinks.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/tween/Tween.h"

void PaletteLinks::ShowAds(int id) {
    if (ads) {
        ads->ShowAds(id);
        return;
    }
    Debug::LogWarning("ShowAds: no advert service available, reward action " + std::to_string(id) + " does not run");
}

void PaletteLinks::RunRewardAction(int id) {
    auto it = rewardActions.find(id);
    // An id bound to an empty function counts as unbound, since calling an empty std::function
    // throws.
    if (it == rewardActions.end() || !it->second) {
        Debug::LogWarning("RunRewardAction: no reward action " + std::to_string(id) + " is bound in the scene");
        return;
    }
    // A copy: the action may rebind the list.
    std::function<void()> action = it->second;
    action();
}

void PaletteLinks::ShowPopupGift(int amount, GameObject* target, GiftItem item, std::function<void()> onArrived) {
    if (gifts) {
        gifts->ShowPopupGift(amount, target, item, std::move(onArrived));
        return;
    }
    Debug::Log("ShowPopupGift: no gift popup in the scene, the gift of " + std::to_string(amount) + " lands at once");
    // Unscaled, so the gift also lands while the game clock is stopped. An empty callback is not
    // scheduled.
    if (onArrived) Tween::DelayedCall(0, std::move(onArrived), true);
}

void PaletteLinks::ShowTutorialPickColor(GameObject* target, float delay) {
    if (tutorials) tutorials->ShowTutorialPickColor(target, delay);
}

void PaletteLinks::ShowTutorialHint(GameObject* target, float delay) {
    if (tutorials) tutorials->ShowTutorialHint(target, delay);
}
