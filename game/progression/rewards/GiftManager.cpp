/*
 * Queues gift requests and feeds them to the popup one by one. PresentNext takes the front
 * request, loads it into the shared item template and the box, and opens the popup; the popup's
 * onHidden clears `current` and calls PresentNext again. That hook is what moves the queue on, so
 * it must stay connected while gifts are waiting.
 */
#include "game/progression/rewards/GiftManager.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/progression/rewards/GiftBoxController.h"
#include "game/progression/rewards/ItemGift.h"
#include "game/progression/rewards/PopupGift.h"

// A clone takes the scene references but not the queue, `amount` or `current`; `provide` falls
// back to its initializer and so is bound to the clone itself.
GiftManager::GiftManager(const GiftManager& o)
    : ComponentT(o), popupGift(o.popupGift), giftBox(o.giftBox), autoDraw(o.autoDraw), showFlag(o.showFlag) {}

void GiftManager::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupGift);
    map.RemapInPlace(giftBox);
}

void GiftManager::Awake() {
    if (!Instance) Instance = this;
    if (!popupGift) return;
    Handle<GiftManager> self(this);
    popupGift->onHidden = [self] {
        if (!self) return;
        self->current = false;
        self->PresentNext();
    };
}

void GiftManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GiftManager::ShowPopupGift(int number, GameObject* target, GiftItem item, std::function<void()> onArrived) {
    ShowPopupGift(number, target, item == GiftItem::AutoDraw ? autoDraw : showFlag, std::move(onArrived));
}

void GiftManager::ShowPopupGift(int number, GameObject* target, ItemGift* item, std::function<void()> action) {
    queue.push_back({number, Handle<GameObject>(target), item, std::move(action)});
    if (queue.size() > 1 || current) Debug::Log("ShowPopupGift: a gift of " + std::to_string(number) + " waits for the one showing");
    if (!current) PresentNext();
}

void GiftManager::PresentNext() {
    if (current || queue.empty()) return;
    Request r = std::move(queue.front());
    // Off the queue before anything else runs, so a completion that asks for another gift cannot
    // present this one twice.
    queue.pop_front();
    if (!popupGift || !giftBox || !r.item) {
        // Nothing to show it with: the gift still lands, at once.
        Debug::LogWarning("GiftManager: no gift popup, box or item in the scene; the gift of " + std::to_string(r.number) +
                          " lands without showing");
        if (r.action) r.action();
        PresentNext();
        return;
    }
    current = true;
    amount = r.number;
    // Loaded before the popup opens, because GiftBoxController::ReleaseItem reads the item, its
    // target, its completion and `amount` from here.
    giftBox->item = r.item;
    r.item->target = r.target.Get();
    // The item's landing runs the completion once; the next gift follows when the popup has closed.
    auto once = std::make_shared<std::function<void()>>(std::move(r.action));
    // The template and its pooled copy each hold this callback, but both share one `once`, so
    // whichever runs first empties it for the other.
    r.item->actionComplete = [once] {
        std::function<void()> fn = std::move(*once);
        *once = nullptr;
        if (fn) fn();
    };
    popupGift->gameObject->SetActive(true);
    popupGift->ShowPopup(r.number);
}

// Leaves `current` set: the next gift has to wait for onHidden, not for this request to close.
void GiftManager::HidePopupGift() {
    if (popupGift) popupGift->HidePopup();
}
