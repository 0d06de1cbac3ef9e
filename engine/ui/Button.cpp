/*
 * Turns clicks of button 0 into onClick while interactable.
 */
#include "engine/ui/Button.h"

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    onClick.Invoke();
}
