/*
 * Plays the box's opening as one tween sequence and ends it by sending out a pooled copy of the
 * gift's item. GiftManager fills the item template before the popup shows; Open runs the animation
 * once per showing, and its last callback passes the template's target and completion on to the
 * copy. From there ItemGift carries the gift to its landing.
 */
#include "game/progression/rewards/GiftBoxController.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/ItemGift.h"
#include "game/toolkit/SimpleObjectPool.h"

void GiftBoxController::OnCloned(const CloneMap& map) {
    map.RemapInPlace(top);
    map.RemapInPlace(openFx);
    map.RemapInPlace(parentItem);
}

void GiftBoxController::Awake() {
    // Kept before any animation turns the lid, since OnEnable puts the lid back to these angles
    // and Open measures its turn from them.
    if (top) intitialRotationTop = top->localEulerAngles();
}

void GiftBoxController::OnEnable() {
    Tween::Kill(transform());
    if (top) {
        Tween::Kill(top);
        top->SetLocalEulerAngles(intitialRotationTop);
    }
    transform()->SetLocalScale(Vector3(0, 0, 1));
    if (openFx) openFx->SetActive(false);
    // Lets Open run again; it ignores further calls from its first one until the box is next
    // enabled.
    isOpen = false;
}

void GiftBoxController::Open() {
    if (isOpen) return;
    isOpen = true;
    Transform* t = transform();
    Tween::Kill(t);
    Handle<GiftBoxController> self(this);
    Sequence s = Tween::Sequence().SetLink(this).SetTarget(t);
    // With the default values the box goes to 1.2 by 0.8, then to 0.8 by 1.2, at 0.15 s each, and
    // the lid turns for 0.3 s, so the burst and the item come 0.6 s after Open.
    s.Append(DOScale(t, Vector3(scale.x, scale.y, 1), duration).SetEase(ease));
    s.Append(DOScale(t, Vector3(scale.y, scale.x, 1), duration).SetEase(ease));
    if (top) s.Append(DOLocalRotate(top, {0, 0, intitialRotationTop.z + LID_OPEN_ANGLE}, durationMoveCurve, RotateMode::FastBeyond360));
    s.AppendCallback([self] {
        if (!self) return;
        if (self->openFx) self->openFx->SetActive(true);
        DOScale(self->transform(), Vector3(1, 1, 1), self->duration).SetLink(self.Get());
        self->ReleaseItem();
    });
}

void GiftBoxController::ReleaseItem() {
    if (!item) {
        Debug::LogWarning("GiftBoxController: no gift item to let out");
        if (GiftManager::Instance) GiftManager::Instance->HidePopupGift();
        return;
    }
    SimpleObjectPool* pool = SimpleObjectPool::Instance;
    ItemGift* copy = pool ? pool->GetObjectFromPool(item, parentItem) : nullptr;
    if (!copy) {
        // Nothing to fly: the gift lands here and now, so its giver is not left waiting.
        Debug::LogWarning("GiftBoxController: no object pool for the gift item; the gift lands at once");
        // Taken out of the template before the popup is told to hide: presenting the next gift may
        // write a new completion into this same template.
        std::function<void()> done = std::move(item->actionComplete);
        item->actionComplete = nullptr;
        if (GiftManager::Instance) GiftManager::Instance->HidePopupGift();
        if (done) done();
        return;
    }
    // The copy takes the gift as the template holds it now; a reused one keeps nothing of before.
    copy->actionComplete = item->actionComplete;
    copy->target = item->target;
    copy->parent = parentItem;
    // ItemGift reads giftBox at the end of its rise and target at the start of its flight, so both
    // may be set after the pool has handed the copy out.
    copy->giftBox = transform();
    int amount = GiftManager::Instance ? GiftManager::Instance->amount : number;
    if (copy->txtAmount) copy->txtAmount->SetText("+" + std::to_string(amount));
}
