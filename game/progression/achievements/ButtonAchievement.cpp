#include "game/progression/achievements/ButtonAchievement.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/toolkit/effects/BounceOnClick.h"

void ButtonAchievement::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupAchievement);
    map.RemapInPlace(image);
    map.RemapInPlace(button);
    map.RemapInPlace(group);
}

void ButtonAchievement::Awake() {
    button = GetComponent<Button>();
    group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    Achievements::Sort(archivementReadableList);
    DisplayIcon();
}

void ButtonAchievement::DisplayIcon() {
    const UserData* u = GameSystem::userdata.get();
    // By the record's level here (the level to play), where the popup and the book go by flags drawn.
    int found = Achievements::LastReached(archivementReadableList, u ? u->level : 0);
    shownIndex = found;
    if (found < 0) {
        // Out of sight altogether, its round face too, and out of the way of a hold under it.
        if (button) button->SetInteractable(false);
        group->alpha = 0;
        group->blocksRaycasts = false;
        if (image) {
            Tween::Kill(image);
            image->color.a = 0;
        }
        return;
    }
    if (button) button->SetInteractable(true);
    group->alpha = 1;
    group->blocksRaycasts = true;
    if (image) {
        image->sprite = archivementReadableList[found].achievementImage;
        Tween::Kill(image);
        DOFade(image, 1, FADE_TIME).SetLink(this);
    }
    if (auto* bounce = GetComponent<BounceOnClick>()) bounce->Bounce();
}

void ButtonAchievement::OnClick() {
    if (popupAchievement) popupAchievement->SetActive(true);
}
