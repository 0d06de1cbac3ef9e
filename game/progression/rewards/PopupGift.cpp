/*
 * Fades the popup in and out around its gift box. ShowPopup starts the fade, the box's growth and
 * the delayed opening; HidePopup fades out, then deactivates the object and calls onHidden, and
 * does nothing unless `showing` is set.
 */
#include "game/progression/rewards/PopupGift.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/progression/rewards/GiftBoxController.h"

void PopupGift::OnCloned(const CloneMap& map) {
    map.RemapInPlace(giftBox);
    map.RemapInPlace(canvasGroup);
}

void PopupGift::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject->AddComponent<CanvasGroup>();
}

void PopupGift::ShowPopup(int number) {
    showing = true;
    // A fade-out may still be running; left alive, it would pull alpha back down and deactivate
    // the popup just shown.
    Tween::Kill(canvasGroup);
    canvasGroup->alpha = 0;
    DOFade(canvasGroup, 1, duration).SetLink(this);
    if (!giftBox) return;
    giftBox->number = number;
    DOScale(giftBox->transform(), Vector3(1, 1, 1), duration).SetEase(Ease::OutBack).SetLink(this);
    // The box can be destroyed during the delay, so the callback tests a handle.
    Handle<GiftBoxController> box(giftBox);
    Tween::DelayedCall(OPEN_DELAY, [box] {
        if (box) box->Open();
    }, true).SetLink(this);
}

void PopupGift::HidePopup() {
    if (!showing) return;
    showing = false;
    Tween::Kill(canvasGroup);
    if (giftBox) DOScale(giftBox->transform(), Vector3(1, 1, 1), duration).SetEase(Ease::InBack).SetLink(this);
    Handle<PopupGift> self(this);
    DOFade(canvasGroup, 0, duration).SetLink(this).OnComplete([self] {
        if (!self) return;
        self->gameObject->SetActive(false);
        if (self->onHidden) self->onHidden();
    });
}
