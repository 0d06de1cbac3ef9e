#include "game/progression/rewards/ItemGift.h"

#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/GiftManager.h"

void ItemGift::OnCloned(const CloneMap& map) {
    map.RemapInPlace(txtAmount);
    map.RemapInPlace(parent);
    map.RemapInPlace(giftBox);
}

void ItemGift::OnEnable() {
    Transform* t = transform();
    Tween::Kill(t);
    t->SetLocalScale(Vector3(START_SCALE, START_SCALE, 1));
    // The pool puts it on its parent's place (local 0) after it wakes; it rises from there.
    Handle<ItemGift> self(this);
    DOLocalMoveY(t, RISE, RISE_TIME).SetLink(this).OnComplete([self] {
        // Up in front of the box it came from, still at double size, for the flight.
        if (!self || !self->giftBox) return;
        Transform* me = self->transform();
        Vector3 at = me->position();
        me->SetParent(self->giftBox->parent());
        me->SetPosition(at);
        me->SetLocalScale(Vector3(START_SCALE, START_SCALE, 1));
    });
    // The target is read when the flight starts: a pooled item is handed its gift after it wakes.
    Tween::Sequence()
        .SetLink(this)
        .AppendInterval(delayTime)
        .AppendCallback([self] {
            if (!self) return;
            Transform* me = self->transform();
            Vector3 at = self->target ? self->target->transform->position() : me->position();
            Tween::Kill(me);
            DOMove(me, {at.x, at.y, me->position().z}, self->duration).SetLink(self.Get());
            DOScale(me, Vector3(1, 1, 1), self->duration).SetLink(self.Get()).OnComplete([self] {
                if (self) self->Land();
            });
        });
}

void ItemGift::Land() {
    if (GiftManager::Instance) GiftManager::Instance->HidePopupGift();
    std::function<void()> done = std::move(actionComplete);
    actionComplete = nullptr;  // a reused item never runs an old completion again
    gameObject->SetActive(false);
    if (parent) transform()->SetParent(parent);
    if (done) done();
}
