#include "game/progression/backgrounds/BackgroundChoose.h"

#include "engine/core/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/progression/backgrounds/BackgroundButton.h"

void BackgroundChoose::Awake() { backgroundButtons = gameObject->GetComponentsInChildren<BackgroundButton>(true); }

void BackgroundChoose::OnEnable() {
    UpdateDisplay();
    GameEvents::screenShown.Invoke("popup_background_choose");
}

void BackgroundChoose::UpdateDisplay() {
    for (BackgroundButton* b : backgroundButtons) b->Display();
}
