/*
 * Gathers the buttons once on waking, inactive ones included, so one added below later is not
 * redrawn by UpdateDisplay.
 */
#include "game/progression/backgrounds/BackgroundChoose.h"

#include "engine/core/GameObject.h"
#include "game/progression/backgrounds/BackgroundButton.h"

void BackgroundChoose::Awake() { backgroundButtons = gameObject->GetComponentsInChildren<BackgroundButton>(true); }

void BackgroundChoose::OnEnable() { UpdateDisplay(); }

void BackgroundChoose::UpdateDisplay() {
    for (BackgroundButton* b : backgroundButtons) b->Display();
}
