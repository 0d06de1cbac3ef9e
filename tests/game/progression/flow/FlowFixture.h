/*
 * Sets up the gameplay scene of GameplayTest and then puts the real GameSceneManager and result
 * popups onto the objects its controller already holds. RecordingFlow answers for the services
 * around them and turns their calls into text lines in the log shared with the gameplay recorders,
 * where tests count them. SetUp therefore runs the base first, then the recorders, then BuildFlow,
 * and TearDown drops the recorders while the base's log still exists.
 */
#pragma once
// The gameplay test scene with the real scene flow and result popups in place of the recorders,
// and recorders for the adverts, analytics, review, background and flight around them.
#include "tests/game/gameplay/GameplayFixture.h"
#include "tests/game/core/GameEventsLog.h"

#include "engine/ui/Text.h"
#include "game/gameplay/FlagDemo.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/flow/PopupCongratulation.h"
#include "game/progression/flow/PopupLose.h"
#include "game/progression/flow/PopupRemember.h"
#include "game/progression/flow/PopupWin.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevelDataProvider.h"

// One object stands in for all three services. It hands out its own address to the Provide members
// and the event callback, so it must not be moved or copied; the fixture holds it by unique_ptr.
struct RecordingFlow : IBanners, IBackgroundVisibility, IFlight {
    CallLog* log;
    // A reference into RecordingSeams, so a test that writes flow->interWinGame changes the value
    // the gameplay recorders hold. The seams must outlive this object.
    bool& interWinGame;  // the remote value, held by the gameplay recorders
    std::vector<LevelDrawFlag*> nextLevels;
    GameEventsLog uiEvents{[this](std::string s) { log->Add(std::move(s)); }};
    Provide<IBanners> provideBanners{this};
    Provide<IBackgroundVisibility> provideBackground{this};
    Provide<IFlight> provideFlight{this};
    RecordingFlow(CallLog* l, RecordingSeams& seams) : log(l), interWinGame(seams.interWinGame) {}
    void SetNetworkMrecVisible(bool v) override { log->Add(std::string("network mrec ") + (v ? "on" : "off")); }
    // The position is left out of the log, so tests can tell on from off but not where the advert
    // sits.
    void SetMrecVisible(bool v, MrecPosition) override { log->Add(std::string("mrec ") + (v ? "on" : "off")); }
    void SetBannerVisible(bool v) override { log->Add(std::string("banner ") + (v ? "on" : "off")); }
    void SetCustomBannerVisible(bool v) override { log->Add(std::string("custom banner ") + (v ? "on" : "off")); }
    void SetBackgroundVisible(bool v) override { log->Add(std::string("background ") + (v ? "on" : "off")); }
    // Tests match this text exactly, as in "fly Linestan > Onlylines", and count flights by the
    // prefix "fly ".
    void StartFlying(const std::string& from, const std::string& to) override { log->Add("fly " + from + " > " + to); }
    void SetNextLevel(LevelDrawFlag* next) override {
        log->Add("next level set");
        // Kept as a plain pointer without ownership, so a test can check that the very level that
        // was preloaded is the one passed on.
        nextLevels.push_back(next);
    }
};

class FlowTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        flow = std::make_unique<RecordingFlow>(&calls, *seams);
        BuildFlow();
    }
    void TearDown() override {
        flow.reset();
        GameplayTest::TearDown();
    }

    GameObject* Shown(const std::string& name) { return GameObject::Create(name); }

    void BuildFlow() {
        GameObject* sceneObj = GameObject::Create("GameSceneManager");
        // Activated at the end of the wiring, so the manager starts with its objects, cameras and
        // canvas assigned.
        sceneObj->SetActive(false);
        scene = sceneObj->AddComponent<GameSceneManager>();
        // The scene begins in the gameplay view: its objects are shown and the map's are hidden,
        // so a switch to the map is visible on both sides.
        scene->gameplayObjs = {Shown("FlagCard"), Shown("Background")};
        scene->mapObjs = {Hidden("Map"), Hidden("Plane")};
        scene->cameraGameplay = Shown("CameraGameplay");
        scene->cameraMap = Hidden("CameraMap");
        scene->canvasGameplay = Shown("CanvasGameplay");
        scene->effectComplete = Hidden("EffectComplete");
        // The scene manager and the controller share this one popup object.
        scene->popupVisitNewCountry = gm->popupVisitNewCountry;
        GameObject* demo = Hidden("FlagDemo");
        demo->AddComponent<Image>();
        scene->flagDemo = demo->AddComponent<FlagDemo>();
        sceneObj->SetActive(true);

        // Added to the objects that the controller shows, so gm->Win() and gm->Lose() bring up the
        // real popups.
        win = gm->popupWin->AddComponent<PopupWin>();
        win->greenTick = GameObject::Create("GreenTick", gm->popupWin->transform)->transform;
        lose = gm->popupLose->AddComponent<PopupLose>();
        lose->body = GameObject::Create("Body", gm->popupLose->transform)->transform;
        congratulation = gm->popupCongratulation->AddComponent<PopupCongratulation>();
        congratulation->completeTitle = GameObject::Create("Title", gm->popupCongratulation->transform)->transform;
        congratulation->txtCountryName =
            GameObject::Create("TxtCountryName", gm->popupCongratulation->transform)->AddComponent<Text>();
        congratulation->btnNext = GameObject::Create("BtnNext", gm->popupCongratulation->transform);
        gm->popupSuggetWatchAds = Hidden("PopupSuggetWatchAds");

        GameObject* rememberObj = Hidden("PopupRemember");
        remember = rememberObj->AddComponent<PopupRemember>();
        remember->body = GameObject::Create("Card", rememberObj->transform)->transform;
        // The flag image sits on the card that is moved, so it travels along the path set below:
        // up from y = -6 to the centre, then off to (2, 4).
        remember->imgFlag = remember->body->gameObject->AddComponent<Image>();
        remember->startPos = {0, -6, 0};
        remember->center = {0, 0, 0};
        remember->endPos = {2, 4, 0};
        gm->popupRemember = remember;
        // The real scene flow takes over from the recorder.
        ASSERT_EQ(&Service<ISceneFlow>::Get(), scene);
    }

    std::unique_ptr<RecordingFlow> flow;
    GameSceneManager* scene = nullptr;
    PopupWin* win = nullptr;
    PopupLose* lose = nullptr;
    PopupCongratulation* congratulation = nullptr;
    PopupRemember* remember = nullptr;
};
