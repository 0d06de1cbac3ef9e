/*
 * Carries the player from a won level to the map and on to the next country. Activation starts two
 * things side by side: the timed Sequence and a preload of the next level. When its waits are
 * over, Sequence calls Next, which shows the map, starts the flight, moves and saves the record
 * and hides the popup. ShowAdsAndNext reaches the same Next through an advert's callback. The
 * preload may finish before or after that, so nextLevel holds its result and preloadRequest tells
 * which opening it belongs to.
 */
#include "game/progression/flow/PopupCongratulation.h"

#include <climits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/services/IAds.h"
#include "game/services/IAnalytics.h"
#include "game/services/IBanners.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/IReview.h"
#include "game/toolkit/audio/BackgroundMusic.h"

namespace {
// The adverts around the map view and the congratulation: network MREC on, banner off, custom banner on.
void MapAdverts() {
    IBanners& banners = Service<IBanners>::Get();
    banners.SetNetworkMrecVisible(true);
    banners.SetBannerVisible(false);
    banners.SetCustomBannerVisible(true);
}

// Used for both the preload and the record, so that the two follow the same rule for what comes
// next.
int NextNotDrawingLevel() {
    PopupSelectLevel* select = PopupSelectLevel::Instance;
    // A selection never opened has not woken yet; its rule works all the same.
    if (!select && GameManager::Instance && GameManager::Instance->popupSelectLevel)
        select = GameManager::Instance->popupSelectLevel->GetComponent<PopupSelectLevel>();
    if (select) return select->GetNextNotDrawingLevel();
    // No level selection in the scene: the next level in order.
    int level = GameSystem::userdata ? GameSystem::userdata->level : 0;
    return level < INT_MAX ? level + 1 : level;  // the top of the int range stays there
}
}  // namespace

void PopupCongratulation::OnEnable() {
    if (btnNext) btnNext->SetActive(false);
    if (BackgroundMusic::Instance) BackgroundMusic::Instance->PlayVictoryMusic();
    if (GameSceneManager::Instance) GameSceneManager::Instance->HideNormalCanvas();
    // Next deactivates this popup while Sequence still has an interstitial to show, so the routine
    // runs on the session controller when that is active.
    if (Component* host = GameSceneManager::SequenceHost(this))
        host->StartCoroutine(Sequence(Handle<PopupCongratulation>(this)));

    // Cleared before the load is requested: a callback that came at once would otherwise have its
    // result wiped.
    nextLevel = nullptr;
    // Marks this opening. If it takes number 5, Next moves the counter to 6, and a callback still
    // carrying 5 is dropped.
    uint64_t request = ++preloadRequest;
    if (GameManager* gm = GameManager::Instance) {
        gm->LoadLevelAddressable(NextNotDrawingLevel(),
                                 [self = Handle<PopupCongratulation>(this), request](LevelDrawFlag* tpl) {
                                     if (self && self->preloadRequest == request) self->nextLevel = tpl;
                                 });
    }
    GameEvents::screenShown.Invoke("popup_congratulation");
}

// Works through a handle because the popup can be destroyed during the waits; it is tested at the
// start and again after them.
Routine PopupCongratulation::Sequence(Handle<PopupCongratulation> self) {
    if (!self) co_return;
    if (GameSceneManager* scene = GameSceneManager::Instance; scene && scene->effectComplete)
        scene->effectComplete->SetActive(true);
    MapAdverts();
    if (CameraManager::Instance) CameraManager::Instance->ZoomOut();
    if (Transform* title = self->completeTitle) {
        title->SetLocalScale(Vector3(0));
        DOScale(title, 1.0f, SCALE_TIME).SetEase(Ease::OutBack);
    }
    GameManager* gm = GameManager::Instance;
    if (self->txtCountryName && gm && gm->currentLevel())
        self->txtCountryName->SetText(CountryName::ToUpper(gm->currentLevel()->countryData.countryName));

    // The two waits add up: the title finishes growing first, then the pause before the map
    // begins.
    co_await WaitForSeconds(SCALE_TIME);
    co_await WaitForSeconds(DELAY_CHANGE_TO_MAP_SCENE);
    // A level started meanwhile keeps the player where they are: no map, no move of the record.
    GameManager* now = GameManager::Instance;
    // A missing controller does not stop the sequence; only one in a state other than Win does.
    if (!self || (now && now->gamePlayState() != GamePlayState::Win)) co_return;
    // Read before Next, which replaces the level in the record.
    if (GameSystem::userdata && GameSystem::userdata->level == 1) Service<IReview>::Get().ShowReview();
    self->Next();
    // Comes after Next, so the map is up and the record saved before the advert is asked for.
    if (RemoteConfig().SHOW_INTER_WIN_GAME) Service<IAds>::Get().ShowIntertistial(nullptr, "next_level");
}

// A level that failed to load arrives as null and starts no flight. Nothing of the popup is used,
// so a late callback can call this after the popup has closed.
void PopupCongratulation::StartFlight(const std::string& countryLeft, LevelDrawFlag* next) {
    if (!next) return;
    IFlight& flight = Service<IFlight>::Get();
    flight.StartFlying(countryLeft, next->countryData.countryName);
    flight.SetNextLevel(next);
}

// The order matters: the flight is chosen from the old record, then the record moves, is checked
// for a gift and is saved, and the popup hides near the end.
void PopupCongratulation::Next() {
    if (GameSceneManager::Instance) GameSceneManager::Instance->ShowMap();
    MapAdverts();
    GameManager* gm = GameManager::Instance;
    if (gm) gm->HideDrawedFlag();

    // Copied as a string because the load callback below may run later, when the current level can
    // be another one.
    std::string countryLeft = gm && gm->currentLevel() ? gm->currentLevel()->countryData.countryName : std::string();
    UserData* u = GameSystem::userdata.get();
    if (nextLevel) {
        StartFlight(countryLeft, nextLevel);
    } else if (gm) {
        // The preload has not arrived: fly to the level after this one instead.
        int level = u ? u->level : 0;
        // Reads the level before the record moves: at level 7 it asks for 8, while after the move
        // it would count from the new level.
        gm->LoadLevelAddressable(level < INT_MAX ? level + 1 : level,
                                 [countryLeft](LevelDrawFlag* tpl) { StartFlight(countryLeft, tpl); });
    }
    ++preloadRequest;  // a late preload must not land in the next opening

    if (u) {
        u->level = NextNotDrawingLevel();
        // ShowMap has just hidden the gameplay canvas, so a gift found here waits until gameplay
        // shows again.
        if (gm && gm->canvasAchievementGift) gm->canvasAchievementGift->GetLastedArchievement();
        // The maximum only rises: with a next level of 4 and a maximum of 9 it stays 9. Done
        // before the save so both values are written together.
        if (u->maxLevel < u->level) u->maxLevel = u->level;
        GameSystem::SaveUserDataToLocal();
    }
    gameObject->SetActive(false);
    GameEvents::buttonClicked.Invoke("button_congratulation_next");
    if (u) {
        Service<IAnalytics>::Get().SetUserLastLevel(u->level);
        Service<IAnalytics>::Get().SetUserLevelMax(u->maxLevel);
    }
}

// The way on depends on the advert service calling back; the handle covers a popup destroyed
// before then.
void PopupCongratulation::ShowAdsAndNext() {
    Service<IAds>::Get().ShowIntertistial(
        [self = Handle<PopupCongratulation>(this)] {
            if (self) self->Next();
        },
        "inter_finish_level");
}

// The preloaded nextLevel is left out, as OnEnable clears it at each opening.
void PopupCongratulation::OnCloned(const CloneMap& map) {
    map.RemapInPlace(completeTitle);
    map.RemapInPlace(txtCountryName);
    map.RemapInPlace(btnNext);
}
