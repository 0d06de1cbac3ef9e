/*
 * Fades the panel, then uses the tween's completion to hide and reset this object.
 */
#include "game/toolkit/effects/EffectOnClose.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiTweens.h"

void EffectOnClose::OnCloned(const CloneMap& map) { map.RemapInPlace(parent); }

void EffectOnClose::Close() {
    if (!parent) {
        Debug::LogWarning("EffectOnClose.Close on '" + gameObject->name + "': no panel set to fade");
        return;
    }
    // The object may be destroyed during the half-second fade; the handle lets the callback notice
    // and do nothing.
    Handle<EffectOnClose> self(this);
    DOFade(parent, 0, DEFAULT_TWEEN_TIME).SetEase(Ease::InBack).OnComplete([self] {
        if (!self) return;
        self->gameObject->SetActive(false);
        self->transform()->SetLocalScale({1, 1, 1});
    });
}
