/*
 * Fades the overlay in when enabled, loops its two pictures in a coroutine, and on the first press
 * fades out and switches itself off. The show flag links the two halves: OnEnable raises it and
 * Update lowers it, so later presses cannot restart the fade out.
 */
#include "game/gameplay/tutorial/PopupTapAndHoldTutorial.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

void PopupTapAndHoldTutorial::OnCloned(const CloneMap& map) {
    map.RemapInPlace(img1);
    map.RemapInPlace(img2);
    map.RemapInPlace(group);
}

void PopupTapAndHoldTutorial::Awake() {
    if (!group) group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    // Both flags are off so that presses reach what lies under, even at full alpha.
    group->interactable = false;
    group->blocksRaycasts = false;
}

void PopupTapAndHoldTutorial::OnEnable() {
    Tween::Kill(group);
    group->alpha = 0;
    DOFade(group, 1, FADE_TIME).SetLink(this);
    show = true;
    StopAllCoroutines();
    StartCoroutine(Frames());
}

void PopupTapAndHoldTutorial::Update() {
    if (!show || !Input::GetMouseButtonDown(0)) return;
    show = false;
    // The press may come during the fade in, which would otherwise keep pulling the alpha up.
    Tween::Kill(group);
    Handle<GameObject> self(gameObject);
    DOFade(group, 0, FADE_TIME).SetLink(this).OnComplete([self] {
        if (self) self->SetActive(false);  // the frame loop stops with it
    });
}

// Each half sets both pictures, so a loop restarted midway through the second half still begins
// with img1 alone.
Routine PopupTapAndHoldTutorial::Frames() {
    for (;;) {
        if (img1) img1->gameObject->SetActive(true);
        if (img2) img2->gameObject->SetActive(false);
        co_await WaitForSeconds(FIRST_FRAME_TIME);
        if (img1) img1->gameObject->SetActive(false);
        if (img2) img2->gameObject->SetActive(true);
        co_await WaitForSeconds(SECOND_FRAME_TIME);
    }
}
