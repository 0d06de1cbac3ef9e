/*
 * Switches between the gameplay and map views by activating one set of objects and deactivating
 * the other. Start enters gameplay; later switches come through ShowGameplay and ShowMap, which
 * also set the background, the pen and currentScene. The gameplay canvas can be hidden and shown
 * on its own, without changing the view. Code that waits for this canvas, such as the achievement
 * gift, goes on once it is active again.
 */
#include "game/progression/flow/GameSceneManager.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/FlagDemo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/services/IBanners.h"

namespace {
void SetShown(GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
void SetPenShown(bool shown) {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->pen) gm->pen->gameObject->SetActive(shown);
}
}  // namespace

// The result is null only when the fallback is null and no active controller exists.
Component* GameSceneManager::SequenceHost(Component* fallback) {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->gameObject->activeInHierarchy()) return gm;
    return fallback;
}

void GameSceneManager::Awake() { Instance = this; }

void GameSceneManager::Start() { ShowGameplay(); }

void GameSceneManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameSceneManager::ShowGameplay() {
    // Set before any object is switched, so code woken by the activations below already reads the
    // new view.
    currentScene = GameSceneName::Gameplay;
    SetShown(cameraGameplay, true);
    SetShown(cameraMap, false);
    for (GameObject* o : mapObjs) SetShown(o, false);
    // This group is switched after mapObjs in both views, so an object listed in both follows the
    // gameplay rule: on here, off in the map.
    for (GameObject* o : gameplayObjs) SetShown(o, true);
    Service<IBackgroundVisibility>::Get().SetBackgroundVisible(true);
    SetPenShown(true);
    if (CameraManager::Instance) CameraManager::Instance->ResetZoomAndPosition();
    IBanners& banners = Service<IBanners>::Get();
    banners.SetNetworkMrecVisible(false);
    banners.SetMrecVisible(true, MrecPosition::Bottom);
    banners.SetBannerVisible(true);
    banners.SetCustomBannerVisible(false);
    if (flagDemo) flagDemo->gameObject->SetActive(false);
    SetShown(effectComplete, false);
    ShowNormalCanvas();
}

// Leaves the banners alone; a caller that wants other adverts on the map sets them itself, as the
// congratulation does.
void GameSceneManager::ShowMap() {
    currentScene = GameSceneName::Map;
    SetShown(popupVisitNewCountry, false);
    SetShown(cameraGameplay, false);
    SetShown(cameraMap, true);
    for (GameObject* o : mapObjs) SetShown(o, true);
    for (GameObject* o : gameplayObjs) SetShown(o, false);
    Service<IBackgroundVisibility>::Get().SetBackgroundVisible(false);
    SetPenShown(false);
    HideNormalCanvas();
}

// Hides the MREC along with showing the canvas; HideNormalCanvas does not bring it back.
void GameSceneManager::ShowNormalCanvas() {
    SetShown(canvasGameplay, true);
    Service<IBanners>::Get().SetMrecVisible(false, MrecPosition::Bottom);
}

void GameSceneManager::HideNormalCanvas() { SetShown(canvasGameplay, false); }

void GameSceneManager::OnCloned(const CloneMap& map) {
    for (auto*& o : mapObjs) map.RemapInPlace(o);
    for (auto*& o : gameplayObjs) map.RemapInPlace(o);
    map.RemapInPlace(flagDemo);
    map.RemapInPlace(effectComplete);
    map.RemapInPlace(popupVisitNewCountry);
    map.RemapInPlace(canvasGameplay);
    map.RemapInPlace(canvasPopup);
    map.RemapInPlace(cameraGameplay);
    map.RemapInPlace(cameraMap);
}
