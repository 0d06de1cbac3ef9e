#pragma once
// Tween shortcuts for the UI, on the tween engine's generic tweener. Each targets the component it
// is given, so Tween::Kill(component) finds it and it dies quietly with the component.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

// Alpha of an Image or Text (the colour's other channels are left as they are meanwhile).
inline Tween DOFade(Graphic* g, float alpha, float duration) {
    return Tween::ToAlpha([g] { return g->color; }, [g](Color c) { g->color = c; }, alpha, duration).SetTarget(g);
}
inline Tween DOFade(CanvasGroup* group, float alpha, float duration) {
    return Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration)
        .SetTarget(group);
}
inline Tween DOColor(Graphic* g, Color color, float duration) {
    return Tween::To([g] { return g->color; }, [g](Color c) { g->color = c; }, color, duration).SetTarget(g);
}
inline Tween DOFillAmount(Image* img, float amount, float duration) {
    return Tween::To([img] { return img->fillAmount; }, [img](float f) { img->fillAmount = Mathf::Clamp01(f); },
                     amount, duration)
        .SetTarget(img);
}
inline Tween DOAnchorPos(RectTransform* rt, Vector2 to, float duration) {
    return Tween::To([rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, to,
                     duration)
        .SetTarget(rt);
}
inline Tween DOAnchorPosX(RectTransform* rt, float x, float duration) {
    return Tween::To([rt] { return rt->anchoredPosition().x; },
                     [rt](float v) { rt->SetAnchoredPosition({v, rt->anchoredPosition().y}); }, x, duration)
        .SetTarget(rt);
}
inline Tween DOAnchorPosY(RectTransform* rt, float y, float duration) {
    return Tween::To([rt] { return rt->anchoredPosition().y; },
                     [rt](float v) { rt->SetAnchoredPosition({rt->anchoredPosition().x, v}); }, y, duration)
        .SetTarget(rt);
}
inline Tween DOSizeDelta(RectTransform* rt, Vector2 to, float duration) {
    return Tween::To([rt] { return rt->sizeDelta(); }, [rt](Vector2 s) { rt->SetSizeDelta(s); }, to, duration)
        .SetTarget(rt);
}
// Through SetValue: listeners hear every step.
inline Tween DOValue(Slider* s, float to, float duration) {
    return Tween::To([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, to, duration).SetTarget(s);
}
