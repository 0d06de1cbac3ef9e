/*
 * Shows the win tick and passes on to the congratulation. Enabling the popup plays the sound,
 * hides the normal canvas, shows the bottom banner and starts the timed sequence on a host
 * component. After its waits the sequence checks that the popup still exists and the game is still
 * won, and only then hides the popup, zooms the camera out and opens the congratulation.
 */
#include "game/progression/flow/PopupWin.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySound.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/services/IBanners.h"
#include "game/toolkit/audio/SoundManager.h"

namespace {
// A level started meanwhile (a skip, a level chosen) ends the hand-over: nothing may open over it.
bool StillWon() {
    // Without a GameManager there is no state that speaks against the win, so the sequence goes
    // on.
    GameManager* gm = GameManager::Instance;
    return !gm || gm->gamePlayState() == GamePlayState::Win;
}
}  // namespace

void PopupWin::OnEnable() {
    if (Component* host = GameSceneManager::SequenceHost(this)) host->StartCoroutine(Sequence(Handle<PopupWin>(this)));
    if (SoundManager::Instance && GameplaySound::Instance)
        SoundManager::Instance->PlayClipOneShot(GameplaySound::Instance->winSound, 1);
    if (GameSceneManager::Instance) GameSceneManager::Instance->HideNormalCanvas();
    GameEvents::screenShown.Invoke("popup_win");
    Service<IBanners>::Get().SetMrecVisible(true, MrecPosition::Bottom);
}

Routine PopupWin::Sequence(Handle<PopupWin> self) {
    if (!self) co_return;
    Transform* tick = self->greenTick;
    if (tick) {
        tick->SetLocalScale(Vector3(0));
        DOScale(tick, 1.0f, SCALE_TIME).SetEase(Ease::OutBack);
    }
    co_await WaitForSeconds(SCALE_TIME);
    co_await WaitForSeconds(1);
    // The tests stand after the waits because the popup or the game state can change while the
    // coroutine sleeps; greenTick is read again for the same reason.
    if (!self || !StillWon()) co_return;
    tick = self->greenTick;
    if (tick) DOScale(tick, 0.0f, SCALE_TIME).SetEase(Ease::InBack);
    co_await WaitForSeconds(SCALE_TIME);
    // Tested once more, as the scale-out takes another half second in which a new level can start.
    if (!self || !StillWon()) co_return;
    self->gameObject->SetActive(false);
    if (CameraManager::Instance) CameraManager::Instance->ZoomOut();
    GameManager* gm = GameManager::Instance;
    if (gm && gm->popupCongratulation) gm->popupCongratulation->SetActive(true);
}

void PopupWin::OnCloned(const CloneMap& map) { map.RemapInPlace(greenTick); }
