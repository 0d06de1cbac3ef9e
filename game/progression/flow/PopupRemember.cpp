/*
 * Flies the flag card in from startPos to center, holds it there, then sends it out to endPos and
 * hides the popup. SetData has to come before ShowRemember or ShowHint, which only animate the
 * picture already set. Those two share one sequence and differ in the card's final scale and in
 * whether the flag preview is switched on at the end.
 */
#include "game/progression/flow/PopupRemember.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/gameplay/CountryData.h"
#include "game/gameplay/FlagDemo.h"
#include "game/progression/flow/GameSceneManager.h"

void PopupRemember::SetData(const CountryData& data) {
    if (imgFlag) imgFlag->sprite = data.flag;
}

void PopupRemember::ShowRemember() { Show(0, false); }
void PopupRemember::ShowHint() { Show(0.4f, true); }

void PopupRemember::Show(float endScale, bool showFlagDemo) {
    gameObject->SetActive(true);
    if (Component* host = GameSceneManager::SequenceHost(this))
        host->StartCoroutine(Sequence(Handle<PopupRemember>(this), endScale, showFlagDemo));
}

// Static and given a handle, so that a popup destroyed during a wait is noticed before it is
// touched. The way in, the hold and the way out take REMEMBER_TIME each, 3 s in all.
Routine PopupRemember::Sequence(Handle<PopupRemember> self, float endScale, bool showFlagDemo) {
    if (!self) co_return;
    Transform* card = self->body;
    if (card) {
        Tween::Kill(card);
        card->SetLocalScale(Vector3(0));
        card->SetPosition(self->startPos);
        DOScale(card, 1.0f, REMEMBER_TIME);
        DOMove(card, self->center, REMEMBER_TIME);
    }
    co_await WaitForSeconds(REMEMBER_TIME);
    co_await WaitForSeconds(REMEMBER_TIME);
    if (!self) co_return;
    card = self->body;
    if (card) {
        DOMove(card, self->endPos, REMEMBER_TIME);
        // Only x and y shrink, to 0 for the reminder and to 0.4 for the hint; z keeps its value.
        DOScale(card, Vector3(endScale, endScale, card->localScale().z), REMEMBER_TIME);
    }
    co_await WaitForSeconds(REMEMBER_TIME);
    if (!self) co_return;
    if (showFlagDemo) {
        GameSceneManager* scene = GameSceneManager::Instance;
        if (scene && scene->flagDemo) scene->flagDemo->gameObject->SetActive(true);
    }
    self->gameObject->SetActive(false);
}

void PopupRemember::OnCloned(const CloneMap& map) {
    map.RemapInPlace(imgFlag);
    map.RemapInPlace(body);
}
