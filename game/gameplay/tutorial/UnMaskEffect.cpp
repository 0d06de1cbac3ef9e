/*
 * Darkens the screen around a window that shrinks onto a target. ShowEffect fades the screen in
 * while the window scales from 2 down to 1 at the given position; HideEffect reverses both and
 * switches the object off after the fade. Each kills the running tweens first, so the two can
 * interrupt each other at any point.
 */
#include "game/gameplay/tutorial/UnMaskEffect.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

bool UnMaskHole::IsRaycastLocationValid(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
    Rect r = rt->rect();
    Vector2 p = rt->ScreenToLocal(screenPoint);
    float hx = r.width / 2, hy = r.height / 2;
    // Guards the divisions below against a rect without width or height.
    if (hx <= 0 || hy <= 0) return true;
    // Measures the tap from the centre in half sizes. On a 200×100 rect, a tap 50 right and 25 up
    // gives 0.5 and 0.5, a sum of squares of 0.5, and passes through; a corner gives 2 and is
    // caught.
    float dx = (p.x - (r.x + hx)) / hx, dy = (p.y - (r.y + hy)) / hy;
    return dx * dx + dy * dy > 1;  // the dark corners take the tap, the round middle lets it through
}

void UnMaskEffect::OnCloned(const CloneMap& map) {
    map.RemapInPlace(mask);
    map.RemapInPlace(screen);
}

void UnMaskEffect::ShowEffect(Vector3 worldPosition) {
    if (!mask || !screen) {
        Debug::LogWarning("UnMaskEffect: no window or screen (set mask and screen in the scene)");
        return;
    }
    showing = true;
    gameObject->SetActive(true);
    Tween::Kill(mask);
    Tween::Kill(screen);
    mask->SetLocalScale(Vector3(WINDOW_START_SCALE, WINDOW_START_SCALE, 1));
    screen->blocksRaycasts = true;
    DOFade(screen, FADE_TARGET, EFFECT_DURATION).SetLink(this);
    mask->SetPosition({worldPosition.x, worldPosition.y, mask->position().z});
    DOScale(mask, Vector3(1, 1, 1), EFFECT_DURATION).SetLink(this);
}

void UnMaskEffect::HideEffect() {
    if (!mask || !screen) return;
    showing = false;
    Tween::Kill(mask);
    Tween::Kill(screen);
    DOScale(mask, Vector3(WINDOW_START_SCALE, WINDOW_START_SCALE, 1), EFFECT_DURATION).SetLink(this);
    // Taps pass again as soon as hiding starts, not when the fade ends.
    screen->blocksRaycasts = false;
    Handle<GameObject> self(gameObject);
    Handle<UnMaskEffect> me(this);
    DOFade(screen, 0, HIDE_FADE_DURATION).SetLink(this).OnComplete([self, me] {
        // Shown again meanwhile: that showing keeps the object.
        if (self && me && !me->showing) self->SetActive(false);
    });
}
