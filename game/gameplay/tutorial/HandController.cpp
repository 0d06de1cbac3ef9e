/*
 * Shows a two-picture hand: enabling the object resets it to picture 0, moves it onto its target
 * and starts a coroutine that swaps the pictures. The target's position is read once per enabling,
 * so a target that moves later needs another MoveToTarget call.
 */
#include "game/gameplay/tutorial/HandController.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void HandController::OnCloned(const CloneMap& map) {
    map.RemapInPlace(target);
    for (Image*& img : imgs) map.RemapInPlace(img);
}

void HandController::OnEnable() {
    ShowFrame(0);
    MoveToTarget();
    ShowAnim();
}

void HandController::ShowFrame(int i) {
    shownFrame = i;
    for (size_t k = 0; k < imgs.size(); ++k)
        if (imgs[k]) imgs[k]->gameObject->SetActive(int(k) == i);
}

void HandController::MoveToTarget() {
    if (!target) return;
    Vector3 at = target->transform->position();
    // Takes only x and y from the target; the hand keeps its own z and so its depth.
    transform()->SetPosition({at.x, at.y, transform()->position().z});
}

void HandController::ShowAnim() {
    // One loop at a time; it stops by itself when the hand is hidden.
    StopAllCoroutines();
    StartCoroutine(Loop());
}

Routine HandController::Loop() {
    for (;;) {
        co_await WaitForSeconds(FRAME_TIME);
        ShowFrame(1 - shownFrame);
    }
}
