/*
 * Keeps a number within two limits and mirrors it in the anchors of the fill and handle rects.
 * Changes from code and from the pointer both end in Set, which clamps, stores, redraws and then
 * notifies. Pointer input goes the other way first, from a screen point to a 0..1 fraction of the
 * area the handle moves in.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

// onValueChanged is not copied, so a clone starts without listeners.
Slider::Slider(const Slider& o)
    : Selectable(o), fillRect(o.fillRect), handleRect(o.handleRect), direction(o.direction),
      wholeNumbers(o.wholeNumbers), minV(o.minV), maxV(o.maxV), current(o.current) {}

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.RemapInPlace(fillRect);
    map.RemapInPlace(handleRect);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// Equal limits give 0 instead of a division by zero. Swapped limits work too: min 10, max 0 and
// current 4 give -6 / -10 = 0.6.
float Slider::normalizedValue() const { return maxV == minV ? 0 : Mathf::Clamp01((current - minV) / (maxV - minV)); }

void Slider::SetMinValue(float v) {
    minV = v;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxV = v;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float t) { SetValue(minV + (maxV - minV) * Mathf::Clamp01(t)); }

void Slider::Set(float v, bool notify) {
    float lo = std::min(minV, maxV), hi = std::max(minV, maxV);
    float next = std::clamp(v, lo, hi);
    if (wholeNumbers) next = std::round(next);
    bool changed = next != current;
    current = next;
    UpdateVisuals();
    // Comes last, so a listener that reads the slider sees the new value and anchors.
    if (changed && notify) onValueChanged.Invoke(current);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (fillRect) {
        Vector2 lo = fillRect->anchorMin(), hi = fillRect->anchorMax();
        // Only the sliding axis changes, the other keeps its anchors. At t = 0.25 a reversed fill
        // spans 0.75 to 1.
        if (reversed) lo[axis] = 1 - t, hi[axis] = 1;
        else lo[axis] = 0, hi[axis] = t;
        fillRect->SetAnchors(lo, hi);
    }
    if (handleRect) {
        Vector2 lo = handleRect->anchorMin(), hi = handleRect->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handleRect->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    RectTransform* area = nullptr;
    RectTransform* ref = handleRect ? handleRect : fillRect;
    // Anchors are fractions of the parent's rect, so the pointer is measured in that same rect.
    if (ref && ref->transform()->parent()) area = ref->transform()->parent()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Rect r = area->rect();
    Vector2 local = area->ScreenToLocal(screenPoint);
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Both local.x and r.x are relative to the pivot: with width 200, r.x = -100 and local.x = 50,
    // t is 150 / 200 = 0.75.
    float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) SetFromPointer(e.position);
}

void Slider::Describe(nlohmann::json& out) const {
    Selectable::Describe(out);
    out["value"] = current;
}
