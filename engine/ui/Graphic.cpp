/*
 * Supplies what drawn UI elements share: a cached rect lookup, hit testing and the drawn colour. A
 * tint fade has no update step; CrossFadeColor records its ends, start and clock, and tint() works
 * out the present value whenever asked.
 */
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const {
    if (RectTransform* rt = cachedRect.Get()) return rt;
    cachedRect = GetComponent<RectTransform>();
    return cachedRect.Get();
}

Canvas* Graphic::canvas() const { return gameObject ? gameObject->GetComponentInParent<Canvas>() : nullptr; }

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale) {
    if (target == tintTo && duration > 0) return;  // already heading there
    // Read before the fields below change, so a fade interrupted halfway goes on from the colour
    // now showing instead of jumping.
    tintFrom = tint();
    tintTo = target;
    fadeUnscaled = ignoreTimeScale;
    fadeStart = ignoreTimeScale ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
    fadeDuration = duration;
}

Color Graphic::tint() const {
    // Covers graphics that never faded and instant changes, and keeps the division below from
    // meeting zero.
    if (fadeDuration <= 0) return tintTo;
    double now = fadeUnscaled ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
    float t = static_cast<float>((now - fadeStart) / fadeDuration);
    return t >= 1 ? tintTo : Color::Lerp(tintFrom, tintTo, Mathf::Clamp01(t));
}

Color Graphic::DrawColor() const {
    Color c = color * tint();
    c.a *= CanvasGroup::EffectiveAlpha(gameObject);
    return c;
}

bool Graphic::IsRaycastLocationValid(Vector2 screenPoint) const {
    auto* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Graphic::Describe(nlohmann::json& out) const {
    out["color"] = {color.r, color.g, color.b, color.a};
    out["alpha"] = DrawColor().a;  // what reaches the screen
    out["raycastTarget"] = raycastTarget;
}
