/*
 * Hides the overlay on a touch by deactivating its own object.
 */
#include "game/ads/PopupAdbreak.h"

#include "engine/core/GameObject.h"

void PopupAdbreak::OnPointerDown(PointerEventData&) { gameObject->SetActive(false); }
