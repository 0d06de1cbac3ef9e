/*
 * Passes presses and releases on to the pen through one shared gate, which is asked afresh at each
 * event.
 */
#include "game/gameplay/PenDrawArea.h"

#include "game/gameplay/GameManager.h"
#include "game/gameplay/Pen.h"

bool PenDrawArea::PenAcceptsTouch() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->pen) return false;
    Pen* pen = gm->pen;
    return pen->penState != PenState::WaitForPickColor && gm->gamePlayState() == GamePlayState::Playing &&
           pen->autoDraw == DrawStatus::None;
}

void PenDrawArea::OnPointerDown(PointerEventData&) {
    if (PenAcceptsTouch()) GameManager::Instance->pen->StartDraw();
}

void PenDrawArea::OnPointerUp(PointerEventData&) {
    // A release that arrives after the gate has closed is dropped, without a StopDraw call.
    if (PenAcceptsTouch()) GameManager::Instance->pen->StopDraw();
}
