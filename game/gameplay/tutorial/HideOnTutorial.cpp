#include "game/gameplay/tutorial/HideOnTutorial.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameSystem.h"

void HideOnTutorial::OnCloned(const CloneMap& map) {
    map.RemapInPlace(button);
    map.RemapInPlace(group);
}

void HideOnTutorial::Awake() {
    button = GetComponent<Button>();
    group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    Update();  // right from the first frame, before anything draws
}

void HideOnTutorial::Update() {
    const UserData* u = GameSystem::userdata.get();
    bool shown = u && u->level >= levelToShow;
    if (button) button->SetInteractable(shown);
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;  // hidden, a hold on its place still reaches the drawing area
}
