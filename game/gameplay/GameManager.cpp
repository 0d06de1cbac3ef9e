/*
 * Runs a level from request to result. LoadLevelAndStartGame clears the old level and asks the
 * catalogue for a template; the answer sets sourceLevel and calls StartGame, which places a copy
 * and lets play begin. RestartLevel skips the catalogue and copies the same sourceLevel again. Win
 * and Lose close the round, report it and raise the events. The player record in
 * GameSystem::userdata holds the level number and loss count that steer loading and the skip
 * button, and it may be absent, so its readers check for null.
 */
#include "game/gameplay/GameManager.h"

#include <climits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/content/AddressableManager.h"
#include "game/content/ContentNotice.h"
#include "game/services/IAnalytics.h"
#include "game/services/IBanners.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/IReview.h"
#include "game/services/ITracker.h"
#include "game/toolkit/audio/BackgroundMusic.h"

namespace {
void SetShown(GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// Logs when the record is absent, for callers that act on it. Update, Win, Lose and FlagsDrawn
// read GameSystem::userdata directly and fall back without a log.
UserData* Record() {
    if (!GameSystem::userdata) Debug::LogError("GameManager: no player record (is the boot object in the scene?)");
    return GameSystem::userdata.get();
}

void ZoomIn() { Service<ILevelCamera>::Get().ZoomIn(); }

// A level that cannot load is passed over for the next one the player has not drawn yet.
bool Drawn(const std::string& country) {
    const UserData* u = GameSystem::userdata.get();
    return u && u->countryLib && u->countryLib->contains(CountryName::ToUpper(country));
}

// Nothing to play at all: say so on screen instead of leaving it blank.
void NothingLoads(const std::string& reason) {
    // A notice already on screen stays, so the first reason given is the one the player reads.
    if (ContentNotice::Instance && !ContentNotice::Instance->IsShown()) ContentNotice::Instance->Show(reason);
}
}  // namespace

LevelDrawFlag* GameManager::currentLevel() const { return liveLevel.Get(); }

int GameManager::FlagsDrawn() {
    const UserData* u = GameSystem::userdata.get();
    return u && u->countryLib ? int(u->countryLib->size()) : 0;
}

void GameManager::Awake() {
    Instance = this;
    Application::SetTargetFrameRate(TARGET_FRAME_RATE);
}

void GameManager::OnDestroy() {
    // Another manager may have taken over Instance in its own Awake; that one must not be cleared.
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    UserData* u = Record();
    int level = u ? u->level : 0;
    SetShown(specialOffer, false);
    if (loading && loading->IsLoadingObjectActive()) {
        // The level number is read again inside the callback, because the record may have changed
        // by the time the loading screen calls back. The handle covers a manager destroyed in
        // between.
        loading->StartLoadingAndShowAppOpen([self = Handle<GameManager>(this)] {
            if (self && GameSystem::userdata) self->LoadLevelAndStartGame(GameSystem::userdata->level);
        });
    } else {
        LoadLevelAndStartGame(level);
    }
    // The direct load above may have shown this button from the saved loseCount. Hiding it here,
    // and zeroing the counts below only afterwards, makes a session start without a skip offer.
    SetShown(skiplevel, false);
    if (u && u->level > 1) SetShown(specialOffer, true);
    if (u) {
        u->winCount = 0;
        u->loseCount = 0;
    }
    Service<IBanners>::Get().SetCustomBannerVisible(false);
}

void GameManager::Update() {
    const UserData* u = GameSystem::userdata.get();
    if (!u || u->level < 2) return;
    if (loading && loading->IsPopupLoadingShowing()) return;
    bool inGameplay = Service<ISceneFlow>::Get().IsGameplayScene();
    // The wait is counted from when the offer was last closed. As lastGifTime starts at 0, the
    // first wait counts from the start of the clock.
    if (Time::time - lastGifTime >= RemoteConfig().SPECIAL_GIF_INTERVAL && inGameplay) {
        if (specialOffer && !specialOffer->activeSelf()) specialOffer->SetActive(true);
    }
}

void GameManager::DestroyLiveLevel() {
    if (LevelDrawFlag* live = liveLevel.Get()) Destroy(live->gameObject);
    // Reset at once, so currentLevel() is null from here on and does not depend on when Destroy
    // takes effect. The drawn strokes belong to the DrawManager and have to be deleted separately.
    liveLevel.Reset();
    if (DrawManager::Instance) DrawManager::Instance->DeleteLine();
}

// Call DestroyLiveLevel first: this overwrites liveLevel, and an earlier copy would stay in the
// scene with nothing here pointing to it. The template itself is not altered, which is what lets
// RestartLevel begin afresh.
void GameManager::PlaceLevelCopy() {
    if (!sourceLevel || !sourceLevel->gameObject) {
        Debug::LogError("GameManager: no level template to place");
        return;
    }
    GameObject* copy = Instantiate(*sourceLevel->gameObject, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    // Templates may be inactive, and an element's Init runs through Awake or OnEnable, so the copy
    // has to be switched on before play.
    copy->SetActive(true);
    liveLevel = copy->GetComponent<LevelDrawFlag>();
}

void GameManager::LoadLevelAndStartGame(int level) {
    UserData* u = Record();
    levelIndex = level;
    // Offered from the second loss on: loseCount 1 keeps the button hidden, 2 shows it.
    SetShown(skiplevel, u && u->loseCount > 1);
    DestroyLiveLevel();
    if (pen) {
        pen->StopAutoDraw();
        pen->SetVisualColor(PenVisualType::Pen, Color::Black());
        pen->HideAndWaitPickColor();
    }
    if (colorGroup) colorGroup->Hide();
    SetShown(popupVisitNewCountry, false);
    SetShown(popupWin, false);
    SetShown(popupLose, false);
    SetShown(popupCongratulation, false);
    Service<ISceneFlow>::Get().ShowGameplay();
    // Set before the request goes out. If the catalogue answers within the call, StartGame has
    // already moved the state to Playing, and setting Prepare later would undo that.
    playState = GamePlayState::Prepare;

    // With two quick calls the requests are numbered 1 and 2. When the answer to 1 arrives,
    // loadRequest is 2, so that answer is dropped, in whichever order the two finish.
    uint64_t request = ++loadRequest;
    LoadLevelAddressable(level, [self = Handle<GameManager>(this), request](LevelDrawFlag* tpl) {
        // A later request (a quick skip, say) supersedes this one: its level must not appear too.
        if (!self || self->loadRequest != request) return;
        self->sourceLevel = tpl;
        self->StartGame();
    });

    if (BackgroundMusic::Instance) BackgroundMusic::Instance->PlayNormalMusic();
    IAnalytics& analytics = Service<IAnalytics>::Get();
    analytics.LogLevelStart(level, false);
    analytics.OnStartLevel();
    // Taken at the request, not when the copy appears, so time spent loading counts in the seconds
    // that Win and Lose report.
    startPlayingTime = Time::time;
    Service<ITracker>::Get().LogLevelStart(FlagsDrawn());
    if (level == 0) SetShown(popupTapAndHoldTutorial, true);
    else if (level == 1) Service<IReview>::Get().StartPrepareReview();
    GameEvents::levelStarted.Invoke(level, false);
}

// Calls onLoaded only with a template that has a LevelDrawFlag. On the failure paths it is not
// called, so StartGame does not run and playState stays Prepare.
void GameManager::LoadLevelAddressable(int level, std::function<void(LevelDrawFlag*)> onLoaded) {
    AddressableManager* catalogue = AddressableManager::Instance;
    if (!catalogue) {
        Debug::LogError("LoadLevelAddressable: no level catalogue in the scene");
        NothingLoads("there is no level catalogue");
        return;
    }
    int count = catalogue->LevelCount();
    if (count <= 0) {
        Debug::LogError("LoadLevelAddressable: the active level list is empty");
        NothingLoads("the level list is empty");
        return;
    }
    int index = AddressableManager::LevelIndex(level, count);  // a negative level wraps too
    catalogue->LoadLevelOrNext(
        index, Drawn,
        [onLoaded = std::move(onLoaded), index](Object* asset) {
            // The cast gives null both for a null asset and for one that is not a GameObject, so
            // the single check below covers these and a missing component.
            auto* obj = dynamic_cast<GameObject*>(asset);
            LevelDrawFlag* tpl = obj ? obj->GetComponent<LevelDrawFlag>() : nullptr;
            if (!tpl) {
                Debug::LogError("LoadLevelAddressable: level " + std::to_string(index) + " has no LevelDrawFlag");
                return;
            }
            if (onLoaded) onLoaded(tpl);
        },
        [] { NothingLoads("no level of the pack can be loaded"); });
}

void GameManager::StartGame() {
    if (!sourceLevel) {
        Debug::LogError("StartGame: no level template");
        return;
    }
    const CountryData& country = sourceLevel->countryData;
    if (popupRemember) popupRemember->SetData(country);
    // The popup gets its data before it is shown, and the zoom then waits two seconds. The wait
    // depends on the setting and the flag count alone, so it applies even with no popup assigned.
    // A player with exactly two flags drawn goes straight to the zoom.
    if (RemoteConfig().SHOW_POPUP_REMEMBER_START_GAME && FlagsDrawn() != 2) {
        if (popupRemember) popupRemember->ShowRemember();
        Tween::DelayedCall(2.0f, [] { ZoomIn(); }, true);
    } else {
        ZoomIn();
    }
    if (txtCountry) txtCountry->SetText(CountryName::ToUpper(country.countryName));
    PlaceLevelCopy();
    // The copy must be in place first, since currentLevel() looks it up. Playing is set only after
    // the first element has been chosen.
    if (LevelDrawFlag* live = currentLevel()) live->CheckDrawElement(0);
    playState = GamePlayState::Playing;
    SetShown(watchAdsHint, FlagsDrawn() > 2);
}

void GameManager::PickColor(int index) {
    LevelDrawFlag* live = currentLevel();
    if (!live) {
        Debug::LogError("missing current level");
        return;
    }
    live->PickColor(index);
}

void GameManager::Hint() {
    if (popupRemember) popupRemember->ShowHint();
}

void GameManager::RestartLevel() {
    UserData* u = Record();
    SetShown(skiplevel, u && u->loseCount > 1);
    DestroyLiveLevel();
    PlaceLevelCopy();
    if (LevelDrawFlag* live = currentLevel()) {
        // Done before CheckDrawElement, unlike in StartGame, which makes only the second call. The
        // clock is not restarted either: startPlayingTime still dates from the load.
        live->CompleteAllLine();
        live->CheckDrawElement(0);
    }
    playState = GamePlayState::Playing;
    Service<ISceneFlow>::Get().ShowNormalCanvas();
    int level = u ? u->level : 0;
    IAnalytics& analytics = Service<IAnalytics>::Get();
    analytics.LogLevelStart(level, true);
    analytics.OnStartLevel();
    // The second argument tells listeners this is a restart; LoadLevelAndStartGame sends false.
    GameEvents::levelStarted.Invoke(level, true);
}

void GameManager::ConTrolZ() {
    // Handed to FadeLine to be run by it, so the manager, the level and the pen state are looked
    // up when it runs and not when the button is pressed. Without a DrawManager there is nothing
    // to fade and it runs at once.
    auto undo = [self = Handle<GameManager>(this)] {
        if (!self) return;
        LevelDrawFlag* live = self->currentLevel();
        if (!live) return;
        PenState state = self->pen ? self->pen->penState : PenState::NotDrawing;
        if (FlagPaintElement* e = live->CurrentElement()) {
            e->gameObject->SetActive(false);
            e->SetStripeVisible(false);
        }
        live->CheckDrawElement(state == PenState::WaitForPickColor ? -1 : 0);
    };
    if (DrawManager::Instance) DrawManager::Instance->FadeLine(undo);
    else undo();
}

void GameManager::SkipLevel() {
    UserData* u = Record();
    if (!u) return;
    // Clearing the losses also hides the skip button in the load below, as that tests loseCount.
    u->loseCount = 0;
    // At the top of the int range the next level is the one after its place in the list.
    int count = AddressableManager::Instance ? AddressableManager::Instance->LevelCount() : 0;
    // Adding 1 to INT_MAX would overflow. With 10 levels, 2147483647 has place 7 in the list, so
    // the level becomes 8.
    u->level = u->level < INT_MAX ? u->level + 1 : AddressableManager::LevelIndex(u->level, count) + 1;
    if (canvasAchievementGift) canvasAchievementGift->GetLastedArchievement();
    if (u->level > u->maxLevel) u->maxLevel = u->level;
    GameSystem::SaveUserDataToLocal();
    LoadLevelAndStartGame(u->level);
}

void GameManager::PrevisourLevel() {
    UserData* u = Record();
    if (!u) return;
    // Subtracting 1 from INT_MIN would overflow, so -1 is set directly; either way a negative
    // result wraps to the last level. With 10 levels, going back from 0 gives -1 and then 9.
    u->level = u->level > INT_MIN ? u->level - 1 : -1;
    if (u->level < 0) {
        AddressableManager* catalogue = AddressableManager::Instance;
        AddresableProperty* list = catalogue ? catalogue->levelProperty() : nullptr;
        u->level = (list ? list->refCount() : 0) - 1;
    }
    if (u->level < 0) u->level = 0;  // no level list to wrap into
    // Saved before loading, so the new level number is kept even if the level fails to load.
    // maxLevel is left alone when going back.
    GameSystem::SaveUserDataToLocal();
    LoadLevelAndStartGame(u->level);
}

void GameManager::Win() {
    // A second call in the same state does nothing, so the popup, the reports and the event happen
    // once per win. The next load or restart changes the state and opens the way for another.
    if (playState == GamePlayState::Win) return;
    playState = GamePlayState::Win;
    if (pen) pen->HideAndWaitPickColor();
    SetShown(popupWin, true);
    const UserData* u = GameSystem::userdata.get();
    int level = u ? u->level : 0;
    float seconds = Time::time - startPlayingTime;
    Service<IAnalytics>::Get().LogLevelPassed(level, seconds);
    Service<ITracker>::Get().LogLevelWin(FlagsDrawn());
    Service<IAnalytics>::Get().OnPassLevel();
    GameEvents::levelPassed.Invoke(level, seconds);
}

void GameManager::Lose() {
    if (playState == GamePlayState::Lose) return;
    playState = GamePlayState::Lose;
    if (pen) pen->HideAndWaitPickColor();
    SetShown(popupLose, true);
    const UserData* u = GameSystem::userdata.get();
    int level = u ? u->level : 0;
    float seconds = Time::time - startPlayingTime;
    Service<IAnalytics>::Get().LogLevelFailed(level, seconds);
    Service<ITracker>::Get().LogLevelLose(FlagsDrawn());
    Service<IAnalytics>::Get().OnFailLevel();
    GameEvents::levelFailed.Invoke(level, seconds);
}

void GameManager::HideDrawedFlag() {
    // Only hides the copy; liveLevel still refers to it, so currentLevel() keeps returning it.
    if (LevelDrawFlag* live = currentLevel()) live->gameObject->SetActive(false);
}

void GameManager::Setting() {
    SetShown(popupSetting, true);
    // Stops the scaled clock, so time spent in the settings does not count in the seconds of the
    // level.
    Time::timeScale = 0;
}
