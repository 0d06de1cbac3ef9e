/*
 * Restarts the whole burst on each enable: resets the children, starts their tweens and schedules
 * the hiding.
 */
#include "game/toolkit/effects/UiBurst.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

void UiBurst::OnEnable() {
    Transform* t = transform();
    int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        Transform* piece = t->GetChild(i);
        // Splits the full circle evenly, turned by 0.3 radians: four pieces fly 90° apart, the
        // first at about 17°.
        float angle = 6.2831853f * float(i) / float(n) + 0.3f;
        // Tweens left from an earlier showing would pull against the new ones.
        Tween::Kill(piece);
        piece->SetLocalPosition({0, 0, 0});
        piece->SetLocalScale(Vector3(startScale, startScale, 1));
        DOLocalMove(piece, {std::cos(angle) * distance, std::sin(angle) * distance, 0}, duration).SetLink(this);
        DOScale(piece, Vector3(endScale, endScale, 1), duration).SetLink(this);
        if (auto* g = piece->gameObject->GetComponent<Graphic>()) {
            Tween::Kill(g);
            g->color.a = 1;
            DOFade(g, 0, duration).SetEase(Ease::InQuad).SetLink(this);
        }
    }
    // Still hides the object when it has no children.
    Handle<GameObject> self(gameObject);
    Tween::DelayedCall(duration, [self] {
        if (self) self->SetActive(false);
    }, false).SetLink(this);
}
