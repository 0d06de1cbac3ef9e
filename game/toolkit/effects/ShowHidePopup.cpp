/*
 * Gives EasyEffect's pops fixed settings, and pairs a panel's visibility with the global time
 * scale. No earlier time scale is saved, so pauses do not nest.
 */
#include "game/toolkit/effects/ShowHidePopup.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/toolkit/effects/EasyEffect.h"

void ShowHidePopup::ShowPopup(GameObject* obj) { EasyEffect::Appear(obj, 0.8f, 1, POP_SPEED, POP_MAX); }

void ShowHidePopup::HidePopup(GameObject* obj) { EasyEffect::Disappear(obj, 1, 0.8f, POP_SPEED, POP_MAX); }

void ShowHidePopup::PauseGame(GameObject* panel) {
    // Returns before touching the clock, so the game is not frozen with no panel on screen to
    // resume it from.
    if (!panel) {
        Debug::LogWarning("ShowHidePopup.PauseGame: no panel given");
        return;
    }
    panel->SetActive(true);
    panel->transform->SetAsLastSibling();
    Time::timeScale = 0;
}

void ShowHidePopup::ResumeGame(GameObject* panel) {
    if (!panel) {
        Debug::LogWarning("ShowHidePopup.ResumeGame: no panel given");
        return;
    }
    panel->SetActive(false);
    Time::timeScale = 1;
}
