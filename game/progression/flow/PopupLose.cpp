/*
 * Plays the lose screen, then hands over to a fresh try at the same level. Enabling the popup
 * starts one timed coroutine that scales the body in, holds it, scales it out and hides the
 * object, two seconds in all. The record's loseCount then decides between the watch-ads suggestion
 * and an interstitial, and both ways lead to GameManager::RestartLevel.
 */
#include "game/progression/flow/PopupLose.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySound.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/services/IAds.h"
#include "game/toolkit/audio/SoundManager.h"

void PopupLose::OnEnable() {
    StartCoroutine(Sequence());
    if (SoundManager::Instance && GameplaySound::Instance)
        SoundManager::Instance->PlayClipOneShot(GameplaySound::Instance->loseSound, 1);
    if (GameSceneManager::Instance) GameSceneManager::Instance->HideNormalCanvas();
    GameEvents::screenShown.Invoke("popup_lose");
}

// Runs on this popup: after it hides itself the rest of this step still runs (it has no more waits).
Routine PopupLose::Sequence() {
    if (body) {
        body->SetLocalScale(Vector3(0));
        DOScale(body, 1.0f, SCALE_TIME).SetEase(Ease::OutBack);
    }
    co_await WaitForSeconds(SCALE_TIME);
    co_await WaitForSeconds(1);
    if (body) DOScale(body, 0.0f, SCALE_TIME).SetEase(Ease::InBack);
    co_await WaitForSeconds(SCALE_TIME);

    gameObject->SetActive(false);
    // A missing record counts as zero losses. The test for more than zero matters, since 0 modulo
    // the hint interval is also 0 and would bring up the suggestion.
    int loseCount = GameSystem::userdata ? GameSystem::userdata->loseCount : 0;
    GameManager* gm = GameManager::Instance;
    if (loseCount > 0 && loseCount % GameManager::LOSE_COUNT_SHOW_HINT == 0) {
        if (gm && gm->popupSuggetWatchAds) gm->popupSuggetWatchAds->SetActive(true);
        if (gm) gm->RestartLevel();
    } else {
        // The restart waits for the advert's callback, and the controller may be gone by then, so
        // a handle is captured and tested instead of the raw pointer.
        Handle<GameManager> controller(gm);
        Service<IAds>::Get().ShowIntertistial(
            [controller] {
                if (controller) controller->RestartLevel();
            },
            "restart_level");
    }
}

void PopupLose::OnCloned(const CloneMap& map) { map.RemapInPlace(body); }
