/*
 * Keeps the level selection button hidden through its CanvasGroup and polls the number of drawn
 * flags each frame until the button may appear. Awake must have found or added the group before
 * CheckShow uses it. A click requests an interstitial, whose callback opens the manager's popup.
 */
#include "game/gameplay/ButtonGameplaySelectLevel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/GameManager.h"
#include "game/services/IAds.h"

void ButtonGameplaySelectLevel::Awake() {
    if (!group) group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
}

void ButtonGameplaySelectLevel::Start() {
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
    CheckShow();
}

void ButtonGameplaySelectLevel::Update() { CheckShow(); }

void ButtonGameplaySelectLevel::CheckShow() {
    // With the limit at 5, five flags still return here and the sixth passes. Setting show first
    // makes this a one-time step; otherwise each Update would start another fade.
    if (show || GameManager::FlagsDrawn() <= MIN_LEVEL_SHOW_BUTTON) return;
    show = true;
    Handle<CanvasGroup> g = group;
    Tween::To([g] { return g ? g->alpha : 1.0f; },
              [g](float a) {
                  if (g) g->alpha = a;
              },
              1.0f, FADE_TIME)
        .SetTarget(group);
    // Touch is enabled at once, while the fade is still running.
    group->interactable = true;
    group->blocksRaycasts = true;
}

void ButtonGameplaySelectLevel::OnClick() {
    Service<IAds>::Get().ShowIntertistial(
        [] {
            if (GameManager::Instance && GameManager::Instance->popupSelectLevel)
                GameManager::Instance->popupSelectLevel->SetActive(true);
        },
        PLACEMENT);
}
