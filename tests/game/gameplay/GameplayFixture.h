/*
 * Runs real level play one 1/60 s frame at a time, so a test can hold the pointer, pick colours
 * and then inspect the level, the pen and the save file. SetUp prepares the data folder, the
 * record and the content store, and BuildScene wires the objects but leaves the controller asleep.
 * A test may still change the level list or the record until Boot wakes it. After that the helpers
 * feed the drawing area and the controller, while all recorders append to one shared CallLog.
 * TearDown removes the recorders and puts the global state back.
 */
#pragma once
// A small gameplay scene on the null platform with the stepped clock: the catalogue over the
// fixture templates, the stroke holder, the pen, the drawing area, the session controller and
// recorders standing in for the parts around level play (popups, camera, analytics, tracking).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/FileUtilities.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContent.h"
#include "game/gameplay/GameplaySound.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/ParticleController.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/PenDrawArea.h"
#include "game/gameplay/PenVisual.h"
#include "game/gameplay/TextEffect.h"
#include "game/content/AddressableManager.h"
#include "game/content/TextureAsset.h"
#include "game/services/Services.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/audio/Vibration.h"

#ifndef GAMEPLAY_FIXTURE_DIR
#error "GAMEPLAY_FIXTURE_DIR must name tests/game/gameplay/fixtures"
#endif

// Entries are plain text in order of arrival, duplicates included. Since the three recorders share
// one log, the place of an entry also shows which service was called first.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
    // Compares whole entries, not prefixes: with "level_start 3" and "level_start 3 restart" in
    // the log, counting "level_start 3" gives 1.
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& c : calls) n += c == s;
        return n;
    }
    void Clear() { calls.clear(); }
};

// The methods with empty bodies leave no entry, so an empty log does not prove that they were not
// called. The log is borrowed and has to outlive the recorder.
struct RecordingAnalytics : IAnalytics {
    CallLog* log;
    std::vector<float> seconds;
    // BuildScene hands the controller no analytics pointer, so this member is the recorder's only
    // link to the code that reports events. It lives exactly as long as the recorder.
    Provide<IAnalytics> provide{this};
    explicit RecordingAnalytics(CallLog* l) : log(l) {}
    void LogLevelStart(int level, bool restart) override {
        log->Add("level_start " + std::to_string(level) + (restart ? " restart" : ""));
    }
    void LogLevelPassed(int level, float s) override {
        log->Add("level_passed " + std::to_string(level));
        // The duration stays out of the text so that entries can be matched exactly. Passed and
        // failed levels share this list in call order, so entry i belongs to the i-th level end of
        // either kind.
        seconds.push_back(s);
    }
    void LogLevelFailed(int level, float s) override {
        log->Add("level_failed " + std::to_string(level));
        seconds.push_back(s);
    }
    void OnStartLevel() override { log->Add("adjust start"); }
    void OnPassLevel() override { log->Add("adjust pass"); }
    void OnFailLevel() override { log->Add("adjust fail"); }
    void SetUserLastLevel(int l) override { log->Add("last level " + std::to_string(l)); }
    void SetUserLevelMax(int l) override { log->Add("level max " + std::to_string(l)); }
    void LogWillShowInterstitial(bool, const std::string& p, bool) override { log->Add("will show inter " + p); }
    void LogWillShowRewarded(bool, const std::string& p, bool) override { log->Add("will show rewarded " + p); }
    void SetUserLastPlacement(const std::string&) override {}
    void LogAdsIntertistialRecorded(const std::string&, const std::string& p) override { log->Add("inter recorded " + p); }
    void SetUserTotalInterstitialAds(int) override {}
    void LogAdsRewardedRecorded(const std::string&, const std::string& p) override { log->Add("rewarded recorded " + p); }
    void SetUserTotalRewardedAds(int) override {}
    void LogAdsBannerRecorded(const std::string&, const std::string&) override {}
    void LogAdsAppOpenRecorded(const std::string&, const std::string& p) override { log->Add("aoa recorded " + p); }
    void LogAdsCollapsibleBannerRecorded(const std::string&, const std::string&) override {}
    void LogCollapsibleBannerImpression() override {}
    void OnAdRevenuePaidEventAdmob(int64_t, const std::string&) override {}
};

struct RecordingTracker : ITracker {
    CallLog* log;
    Provide<ITracker> provide{this};
    explicit RecordingTracker(CallLog* l) : log(l) {}
    void LogLevelStart(int n) override { log->Add("track start " + std::to_string(n)); }
    void LogLevelWin(int n) override { log->Add("track win " + std::to_string(n)); }
    void LogLevelLose(int n) override { log->Add("track lose " + std::to_string(n)); }
    // The event is written as the number of its enumerator, so reordering the enum changes the
    // expected text.
    void LogEvent(FathomlineEvent e) override { log->Add("track event " + std::to_string(int(e))); }
};

// Five of the seven interfaces are registered through a Provide member. The other two,
// IPopupRemember and IColorGroup, have none and reach the controller only through the pointers set
// in BuildScene.
struct RecordingSeams : IPopupRemember, ILevelCamera, IReview, ISceneFlow, IRemoteConfig, IAds, IColorGroup {
    CallLog* log;
    bool showRemember = false;
    bool interWinGame = true;
    bool interNewLevel = false;
    bool holdAds = false;  // true: interstitials wait until CloseAd
    // Holds the completion callbacks of interstitials shown while holdAds is true, oldest first.
    // An empty callback is stored as well, so check an entry before calling it.
    std::vector<std::function<void()>> openAds;
    Provide<ILevelCamera> provideCamera{this};
    Provide<IReview> provideReview{this};
    Provide<ISceneFlow> provideSceneFlow{this};
    Provide<IRemoteConfig> provideRemote{this};
    Provide<IAds> provideAds{this};
    explicit RecordingSeams(CallLog* l) : log(l) {}
    void SetData(const CountryData& d) override { log->Add("remember data " + d.countryName); }
    void ShowRemember() override { log->Add("remember show"); }
    void ShowHint() override { log->Add("remember hint"); }
    void ZoomIn() override { log->Add("zoom in"); }
    void StartPrepareReview() override { log->Add("review prepare"); }
    void ShowReview() override { log->Add("review"); }
    void ShowGameplay() override { log->Add("show gameplay"); }
    void ShowNormalCanvas() override { log->Add("show canvas"); }
    bool IsGameplayScene() const override { return true; }
    // The switches are copied on every call, so a test can flip one in the middle of a level. The
    // result refers to the same object each time, and a reference kept by a caller sees a flipped
    // switch only after the next call. Because the method is const, remote has to be mutable.
    const RemoteConfigValues& Values() const override {
        remote.SHOW_POPUP_REMEMBER_START_GAME = showRemember;
        remote.SHOW_INTER_WIN_GAME = interWinGame;
        remote.SHOW_INTER_NEW_LEVEL = interNewLevel;
        return remote;
    }
    // Without holdAds the callback runs before this method returns, so whatever the game does
    // after the ad happens in the same frame as the request. The request is logged first and
    // therefore stands ahead of any entry the callback causes.
    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        log->Add("inter " + placement);
        if (holdAds) openAds.push_back(std::move(done));
        else if (done) done();
    }
    // Rewarded ads go to the null service and add no entry of their own here. The result and the
    // fate of the callback are whatever that service decides.
    bool ShowRewardedAds(std::function<void()> done, const std::string& placement) override {
        return IAds::Null().ShowRewardedAds(std::move(done), placement);
    }
    void ShowAds(int id) override { IAds::Null().ShowAds(id); }
    void Show(LevelDrawFlag*) override { log->Add("palette show"); }
    void Hide() override { log->Add("palette hide"); }
    mutable RemoteConfigValues remote;
};

// GoogleTest builds a new fixture object for each test, so the world and the other members start
// fresh. The paths, the record, the time scale and the console switch are static, so they carry
// over between tests unless SetUp or TearDown resets them.
class GameplayTest : public ::testing::Test {
protected:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Vibration::ResetCount();
        // The process id keeps test processes running at the same time apart, and the counter
        // separates tests within one process. A folder left by an earlier process with the same id
        // is removed before use.
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-gameplay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        // The record is static, so without a new one the counters and level of the previous test
        // would leak into this one.
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();

        store = &world.Module<ContentStore>();
        // The root and the registrations come before BuildScene, so that the store can find and
        // build fixture templates by the time the controller asks for a level.
        store->SetRoot(GAMEPLAY_FIXTURE_DIR);
        TextureAsset::Register(*store);
        GameplayContent::RegisterComponents();
        BuildScene();
    }

    void TearDown() override {
        // The recorders go while the world still exists, because the world is a member and dies
        // only with the fixture. The controller keeps raw pointers into seams, so no frame may be
        // stepped after this.
        tracker.reset();
        analytics.reset();
        seams.reset();
        Time::timeScale = 1;
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }

    // The level list of the catalogue, as fixture file names without ".prefab.json".
    void SetLevels(const std::vector<std::string>& names) {
        // The position in the list is the level number: with the default list, level 0 is Linestan
        // and level 2 is Speedway. The old list is replaced, not extended.
        levelList->assetReferents.clear();
        for (auto& n : names) levelList->assetReferents.push_back({n + ".prefab.json", n});
    }

    GameObject* Hidden(const std::string& name) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(false);
        return g;
    }

    void BuildScene() {
        GameObject::Create("Pool")->AddComponent<SimpleObjectPool>();

        GameObject* cat = GameObject::Create("AddressableManager");
        catalogue = cat->AddComponent<AddressableManager>();
        levelList = GameObject::Create("levels", cat->transform)->AddComponent<AddresableProperty>();
        catalogue->levelProperties = {levelList};
        SetLevels({"Linestan", "Onlylines", "Speedway"});

        // Templates are created detached and owned by the fixture, so they never appear as objects
        // of the scene. The widths 0.05 and 0.3 differ so that a test can tell which template, or
        // which override, a stroke came from.
        brushLineTpl = GameObject::CreateDetached("BrushLine");
        brushLineTpl->AddComponent<LineRenderer>()->widthMultiplier = 0.05f;
        brushColorTpl = GameObject::CreateDetached("BrushColor");
        brushColorTpl->AddComponent<LineRenderer>()->widthMultiplier = 0.3f;
        stripeLineTpl = GameObject::CreateDetached("StripeLine");
        stripeLineTpl->AddComponent<SpriteRenderer>();
        stripeColorTpl = GameObject::CreateDetached("StripeColorSolid");
        stripeColorTpl->AddComponent<SpriteRenderer>();
        drawManager = GameObject::Create("DrawManager")->AddComponent<DrawManager>();
        drawManager->brushLine = brushLineTpl->GetComponent<LineRenderer>();
        drawManager->brushColor = brushColorTpl->GetComponent<LineRenderer>();
        drawManager->stripeLine = stripeLineTpl->GetComponent<SpriteRenderer>();
        drawManager->stripeColorSolid = stripeColorTpl->GetComponent<SpriteRenderer>();

        // 4410 silent samples at 44100 Hz on one channel make a clip of 0.1 s. The pen holds the
        // raw pointer, so clip has to stay alive as long as the pen is used.
        clip = AudioClip::FromPcm("loop", std::vector<float>(4410, 0.0f), 1, 44100);
        GameObject* penObj = GameObject::Create("Pen");
        penObj->AddComponent<AudioSource>()->playOnAwake = false;
        pen = penObj->AddComponent<Pen>();
        GameObject* pencil = GameObject::Create("Pencil", penObj->transform);
        pencil->AddComponent<SpriteRenderer>();
        pen->visualPen = pencil->AddComponent<PenVisual>();
        pen->visualPen->colorParts = {pencil->GetComponent<SpriteRenderer>()};
        GameObject* brush = GameObject::Create("Brush", penObj->transform);
        brush->AddComponent<SpriteRenderer>();
        pen->visualBrush = brush->AddComponent<PenVisual>();
        pen->visualBrush->colorParts = {brush->GetComponent<SpriteRenderer>()};
        pen->penStartPos = {0, -3, 0};
        pen->penHidePos = {0, -10, 0};
        pen->drawingSound = clip.get();
        pen->wetBrushSound = clip.get();
        pen->vibrateMilisecond = 25;

        burstTpl = GameObject::CreateDetached("Burst");
        auto* ps = burstTpl->AddComponent<ParticleSystem>();
        ps->main.duration = 0.3f;
        ps->main.looping = false;
        ps->main.startLifetime = 0.2f;
        // With no steady rate and no looping, particles come from the burst alone. Each lives 0.2
        // s and emission ends by 0.3 s, so the effect is over within about half a second of
        // stepped time.
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0, 5, 1, 0.01f}};
        burstTpl->AddComponent<ParticleController>()->particle1 = ps;
        pen->drawCompleteFx = burstTpl->GetComponent<ParticleController>();
        textTpl = GameObject::CreateDetached("Praise");
        textTpl->AddComponent<SpriteRenderer>();
        textTpl->AddComponent<TextEffect>()->distance = 2;
        pen->texts = {textTpl->GetComponent<TextEffect>()};

        area = GameObject::Create("PenDrawArea")->AddComponent<PenDrawArea>();
        GameObject::Create("GameplaySound")->AddComponent<GameplaySound>();

        // The recorders exist before the controller is created, so calls made while it wakes are
        // logged too.
        seams = std::make_unique<RecordingSeams>(&calls);
        analytics = std::make_unique<RecordingAnalytics>(&calls);
        tracker = std::make_unique<RecordingTracker>(&calls);

        GameObject* gmObj = GameObject::Create("GameManager");
        gmObj->SetActive(false);  // wired first, woken after
        gm = gmObj->AddComponent<GameManager>();
        gm->pen = pen;
        gm->popupRemember = seams.get();
        gm->colorGroup = seams.get();
        // Each popup is a separate inactive object, so activeSelf tells a test whether the
        // controller opened that one.
        gm->popupWin = Hidden("PopupWin");
        gm->popupLose = Hidden("PopupLose");
        gm->popupCongratulation = Hidden("PopupCongratulation");
        gm->popupVisitNewCountry = Hidden("PopupVisitNewCountry");
        gm->popupSetting = Hidden("PopupSetting");
        gm->popupSelectLevel = Hidden("PopupSelectLevel");
        gm->popupTapAndHoldTutorial = Hidden("PopupTapAndHoldTutorial");
        gm->specialOffer = Hidden("SpecialOffer");
        gm->skiplevel = Hidden("SkipLevel");
        gm->watchAdsHint = Hidden("ButtonHint");
        GameObject* tint = GameObject::Create("BtnAutoColor");
        gm->btnAutoColorNotAutoDraw = tint->AddComponent<Image>();
    }

    // Wakes the controller: its first frame starts the record's level.
    void Boot() {
        gm->gameObject->SetActive(true);
        // One frame starts the level and the next lets its template arrive, as in StartLevel.
        Step(2);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }
    void Advance(double seconds) { world.Advance(seconds); }
    // Starts level L and lets the template arrive.
    void StartLevel(int level) {
        gm->LoadLevelAndStartGame(level);
        Step(1);
    }

    // Read through the controller each time, since starting a level replaces the copy. Do not keep
    // an element pointer across StartLevel.
    LevelDrawFlag* Level() const { return gm->currentLevel(); }
    FlagPaintElement* Current() const { return Level() ? Level()->CurrentElement() : nullptr; }
    UserData& Record() const { return *GameSystem::userdata; }
    // The record as saved in the data folder.
    UserData Saved() const {
        // Reads the file, not the record in memory, so a change that was never saved shows up. A
        // missing file fails the test but returns a default record, which lets the remaining
        // checks run.
        auto u = MossgroveGames::FileUtilities::DeserializeObjectFromFile<UserData>(GameSystem::USER_DATA_FILE_NAME);
        EXPECT_TRUE(u.has_value()) << "no save file";
        return u.value_or(UserData());
    }

    // The event goes straight to the drawing area with default values, so the pointer position
    // plays no part and only the press itself counts.
    void Press() {
        PointerEventData e;
        area->OnPointerDown(e);
    }
    void Release() {
        PointerEventData e;
        area->OnPointerUp(e);
    }
    Vector2 PenXY() const {
        Vector3 p = pen->transform()->position();
        return {p.x, p.y};
    }
    // Holds until the current element is finished (or `limit` seconds pass), then releases.
    void DrawCurrent(double limit = 30) {
        FlagPaintElement* e = Current();
        Press();
        // The element is remembered before the press, and a change of Current means the stroke is
        // done. Waiting for a colour also ends the hold, because the pen cannot draw then. At 1/60
        // s per frame the default limit is about 1800 frames. Running into it raises no failure
        // here, and with no current element the loop runs to the limit.
        for (double t = 0; t < limit && Current() == e && pen->penState != PenState::WaitForPickColor; t += DT) Step(1);
        Release();
    }
    void PickAndDraw(int colorIndex) {
        // The index refers to the colours of the current level and goes through the controller, as
        // a palette tap would. To try a colour outside the palette, call PickColor on the level
        // instead.
        gm->PickColor(colorIndex);
        Advance(1.0);  // the brush glides in
        DrawCurrent();
    }
    void DrawLines() {
        // Leaves the level at its first colour area, or with no current element if it has outlines
        // only. The pause before each stroke gives the pen time to reach the start of the next
        // line.
        while (Current() && !Current()->IsColorElement()) {
            Advance(1.0);
            DrawCurrent();
        }
    }

    // Members are destroyed in reverse order, so the world goes last, after the templates and the
    // clip its objects point to. CallLog is declared ahead of the recorders because they write to
    // it.
    World world;
    std::filesystem::path dataDir;
    ContentStore* store = nullptr;
    AddressableManager* catalogue = nullptr;
    AddresableProperty* levelList = nullptr;
    std::unique_ptr<GameObject> brushLineTpl, brushColorTpl, stripeLineTpl, stripeColorTpl, burstTpl, textTpl;
    std::unique_ptr<AudioClip> clip;
    DrawManager* drawManager = nullptr;
    Pen* pen = nullptr;
    PenDrawArea* area = nullptr;
    GameManager* gm = nullptr;
    CallLog calls;
    std::unique_ptr<RecordingSeams> seams;
    std::unique_ptr<RecordingAnalytics> analytics;
    std::unique_ptr<RecordingTracker> tracker;
    LogCapture log;
};
