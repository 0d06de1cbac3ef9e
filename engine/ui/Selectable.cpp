/*
 * Turns pointer events and the interactable switch into one of four states and tints the target
 * graphic to match. The pointer handlers and the switch change only flags, and ApplyState then
 * derives the state from them and starts a fade when it differs from the one last shown. Update
 * runs the same check every frame, which picks up changes in the canvas groups above.
 */
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

// The pointer flags and the shown state stay at their defaults, so a copy does not inherit a press
// or hover.
Selectable::Selectable(const Selectable& o)
    : Component(o), transition(o.transition), colors(o.colors), targetGraphic(o.targetGraphic),
      interactableSelf(o.interactableSelf) {}

void Selectable::OnCloned(const CloneMap& map) { map.RemapInPlace(targetGraphic); }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    pointerDown = pointerInside = false;
    ApplyState(true);
}

void Selectable::OnDisable() {
    pointerDown = pointerInside = false;
    ApplyState(true);
}

void Selectable::Update() { ApplyState(false); }

void Selectable::SetInteractable(bool value) {
    if (interactableSelf == value) return;
    interactableSelf = value;
    // Forgets a held press, so switching back on under the same pointer gives Highlighted, not
    // Pressed.
    if (!value) pointerDown = false;
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return interactableSelf && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown && pointerInside) return SelectionState::Pressed;
    if (pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    SelectionState s = currentSelectionState();
    // An instant call repaints even in an unchanged state, so enabling sets the tint without a
    // fade.
    if (stateShown && s == shownState && !instant) return;
    shownState = s;
    stateShown = true;
    if (transition != Transition::ColorTint || !targetGraphic) return;
    Color c = colors.normalColor;
    switch (s) {
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        default: break;
    }
    float k = colors.colorMultiplier;
    // The multiplier scales alpha too: at 2, the default disabled alpha of 0.5 becomes 1.
    c = {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), std::min(1.0f, c.a * k)};
    targetGraphic->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pointerDown = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Taken even when not interactable, so pointerDown cannot outlive the release.
    if (e.button != 0) return;
    pointerDown = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    ApplyState(false);
}

void Selectable::Describe(nlohmann::json& out) const { out["interactable"] = IsInteractable(); }
