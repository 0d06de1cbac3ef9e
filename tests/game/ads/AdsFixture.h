#pragma once
// A small advert scene on the null platform with the stepped clock, over the real stand-ins of
// engine/services (the mediation network, remote configuration and reachability, set through
// Services::Configure): the remote values holder, the mediation network's manager with the
// adapters a test asks for, the advert manager with its ad break, no-reward panels and
// no-internet check, and scoped fakes of the reward actions, analytics and the tracker that note
// what reached them and on which thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/MediationStandIn.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/Services.h"
#include "engine/services/TestAdScreens.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManagerIronsource.h"
#include "game/ads/InternetCheck.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/PopupAdbreak.h"
#include "game/ads/PopupNoRewardManager.h"
#include "game/ads/PopupSuggetWatchAds.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/core/GameSystem.h"
#include "game/services/IAnalytics.h"
#include "game/services/IRewardActions.h"
#include "game/services/ITracker.h"
#include "game/toolkit/MainThreadScriptRunner.h"

namespace adstest {
using namespace MossgroveGames;

// Calls that reached a fake, in order, each with the thread it came on.
struct Calls {
    struct Call {
        std::string text;
        std::thread::id thread;
        double time;  // game clock
    };
    mutable std::mutex lock;
    std::vector<Call> calls;

    void Add(std::string s) {
        std::lock_guard g(lock);
        calls.push_back({std::move(s), std::this_thread::get_id(), Time::timeAsDouble});
    }
    std::vector<std::string> Texts() const {
        std::lock_guard g(lock);
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.text);
        return out;
    }
    int Count(const std::string& s) const {
        std::lock_guard g(lock);
        int n = 0;
        for (auto& c : calls) n += c.text == s;
        return n;
    }
    bool AllOn(std::thread::id id) const {
        std::lock_guard g(lock);
        for (auto& c : calls)
            if (c.thread != id) return false;
        return true;
    }
    void Clear() {
        std::lock_guard g(lock);
        calls.clear();
    }
};

struct FakeRewardActions : IRewardActions {
    Calls* calls;
    Provide<IRewardActions> provide{this};
    explicit FakeRewardActions(Calls* c) : calls(c) {}
    void Run(int id) override { calls->Add("reward " + std::to_string(id)); }
};

struct FakeAnalytics : IAnalytics {
    Calls* calls;
    Provide<IAnalytics> provide{this};
    explicit FakeAnalytics(Calls* c) : calls(c) {}
    static const char* B(bool b) { return b ? "true" : "false"; }
    void LogLevelStart(int, bool) override {}
    void LogLevelPassed(int, float) override {}
    void LogLevelFailed(int, float) override {}
    void OnStartLevel() override {}
    void OnPassLevel() override {}
    void OnFailLevel() override {}
    void SetUserLastLevel(int) override {}
    void SetUserLevelMax(int) override {}
    void LogWillShowInterstitial(bool internet, const std::string& p, bool hasAds) override {
        calls->Add(std::string("will_show_inter ") + p + " internet=" + B(internet) + " hasAds=" + B(hasAds));
    }
    void LogWillShowRewarded(bool internet, const std::string& p, bool hasAds) override {
        calls->Add(std::string("will_show_rewarded ") + p + " internet=" + B(internet) + " hasAds=" + B(hasAds));
    }
    void SetUserLastPlacement(const std::string& p) override { calls->Add("last_placement " + p); }
    void LogAdsIntertistialRecorded(const std::string& net, const std::string& p) override {
        calls->Add("inter_recorded " + net + " " + p);
    }
    void SetUserTotalInterstitialAds(int n) override { calls->Add("total_inter " + std::to_string(n)); }
    void LogAdsRewardedRecorded(const std::string& net, const std::string& p) override {
        calls->Add("rewarded_recorded " + net + " " + p);
    }
    void SetUserTotalRewardedAds(int n) override { calls->Add("total_rewarded " + std::to_string(n)); }
    void LogAdsAppOpenRecorded(const std::string& net, const std::string& p) override {
        calls->Add("aoa_recorded " + net + " " + p);
    }
    void LogAdsCollapsibleBannerRecorded(const std::string&, const std::string&) override {}
    void LogCollapsibleBannerImpression() override { calls->Add("collap_banner_impression"); }
    void OnAdRevenuePaidEventAdmob(int64_t micros, const std::string& currency) override {
        calls->Add("admob_paid " + std::to_string(micros) + " " + currency);
    }
    void LogAdsBannerRecorded(const std::string& net, const std::string& p) override {
        calls->Add("banner_recorded " + net + " " + p);
    }
};

struct FakeTracker : ITracker {
    Calls* calls;
    Provide<ITracker> provide{this};
    explicit FakeTracker(Calls* c) : calls(c) {}
    void LogLevelStart(int) override {}
    void LogLevelWin(int) override {}
    void LogLevelLose(int) override {}
    void LogEvent(FathomlineEvent e) override {
        static const char* const NAMES[] = {"inter_success",   "inter_fail",    "reward_success", "reward_fail",
                                            "appopen_success", "appopen_fail", "banner_success", "banner_fail"};
        calls->Add(std::string("track ") + NAMES[int(e)]);
    }
};

// The real remote configuration stand-in, watched: `finished` counts fetches whose task has
// finished and handed its continuations on, so a test knows when one more frame runs the holder's.
class WatchedRemoteConfig : public IRemoteConfigService {
public:
    WatchedRemoteConfig(ServiceContext& c, std::string folder) : context(c), inner(c, std::move(folder)) {}
    Task<void> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& d) override { return inner.SetDefaultsAsync(d); }
    Task<bool> FetchAndActivateAsync() override {
        TaskCompletionSource<bool> outer(context.mainThread);
        inner.FetchAndActivateAsync().ContinueWith([this, outer](const Task<bool>& t) mutable {
            if (t.IsCompletedSuccessfully()) outer.SetResult(t.Result());
            else if (t.IsCanceled()) outer.SetCanceled(t.Exception());
            else outer.SetException(t.Exception());
            ++finished;  // after the holder's continuation went to the main thread's queue
        });
        return outer.task();
    }
    ConfigValue GetValue(const std::string& key) const override { return inner.GetValue(key); }
    int fetchCount() const { return inner.fetchCount(); }

    ServiceContext& context;
    std::atomic<int> finished{0};
    RemoteConfigStandIn inner;  // last: a fetch it cancels as it goes still counts above
};

// Which adapters the network manager gets as children.
struct Adapters {
    bool intertistial = true;
    bool rewarded = true;
    bool banner = false;
    bool customBanner = false;
    bool mrec = false;
};

class AdsTest : public ::testing::Test {
public:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_ads_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Application::SetPersistentDataPath(dir);
        PlayerPrefs::Reload();
        AdManagerIronsource::isFirstTimeUser = false;
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        world = std::make_unique<World>("ads");
        mainThread = std::this_thread::get_id();
    }

    void TearDown() override {
        world.reset();  // the adapters' subscriptions end before the network goes
        Services::Shutdown();
        rewards.reset();
        analytics.reset();
        tracker.reset();
        GameSystem::userdata.reset();
        AdManagerIronsource::isFirstTimeUser = false;
        Time::timeScale = 1;
        PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Debug::SetConsoleEnabled(true);
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << text;
    }

    // The stand-ins with this test's data folder (services.json, remote_config.json written first
    // if a test wants them), then `settings` applied as the `services` drive command would.
    void StartServices(const nlohmann::json& settings = nlohmann::json::object()) {
        ServicesOptions o;
        o.dataFolder = dir;
        Services::UseStandIns(o);
        auto watched = std::make_unique<WatchedRemoteConfig>(ServiceContext::Default(), dir);
        remoteService = watched.get();
        Services::Use(std::move(watched));
        Configure(settings);
    }
    void Configure(const nlohmann::json& changes) {
        if (changes.is_null()) return;
        nlohmann::json answer = Services::Configure(changes);
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    }

    // Builds the scene as the game's ads module does. `firstRun`: no "firstTimeUser" preference
    // yet, so this is the device's first run.
    void BuildScene(Adapters with = {}, bool firstRun = false) {
        if (!firstRun) PlayerPrefs::SetInt(AdManagerIronsource::FIRST_TIME_USER_KEY, 0);
        calls.Clear();
        rewards = std::make_unique<FakeRewardActions>(&calls);
        analytics = std::make_unique<FakeAnalytics>(&calls);
        tracker = std::make_unique<FakeTracker>(&calls);

        remote = GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();

        GameObject* network = GameObject::Create("IronsourceManager");
        network->SetActive(false);
        network->AddComponent<MainThreadScriptRunner>();
        auto adapter = [&](const char* name) {
            GameObject* g = GameObject::Create(name, network->transform);
            g->AddComponent<MainThreadScriptRunner>();
            return g;
        };
        if (with.banner) adapter("Banner")->AddComponent<IronsourceBanner>();
        if (with.intertistial) adapter("Intertistial")->AddComponent<IronsourceIntertistial>();
        if (with.rewarded) adapter("Reward")->AddComponent<IronsourceReward>();
        if (with.customBanner) adapter("BannerCustom")->AddComponent<IronsourceBannerCustom>()->adUnitId = "top_unit";
        if (with.mrec) adapter("MREC")->AddComponent<IronsourceMREC>()->adUnitId = "mrec_unit";
        network->AddComponent<IronsourceManager>()->APP_KEY = "test_app";
        network->SetActive(true);

        adbreakObject = GameObject::Create("PopupAdbreak");
        adbreakObject->SetActive(false);
        auto* adbreak = adbreakObject->AddComponent<PopupAdbreak>();

        noRewardGroup = GameObject::Create("NoRewardGroup");
        auto* noReward = noRewardGroup->AddComponent<PopupNoRewardManager>();
        noReward->noRewardGroup = noRewardGroup;
        noReward->panelNoWifi = GameObject::Create("PanelNoWifi", noRewardGroup->transform);
        noReward->panelNoAdsAtMoment = GameObject::Create("PanelNoAds", noRewardGroup->transform);
        noReward->panelNoWifi->SetActive(false);
        noReward->panelNoAdsAtMoment->SetActive(false);
        noRewardGroup->SetActive(false);

        noInternet = GameObject::Create("PopupNoInternet");
        noInternet->SetActive(false);
        loading = GameObject::Create("PopupLoading");
        loading->SetActive(false);

        GameObject* adsObject = GameObject::Create("AdManagerIronsource");
        ads = adsObject->AddComponent<AdManagerIronsource>();
        ads->popupAdbreak = adbreak;
        ads->popupNoRewardManager = noReward;
        ads->rewardPlacementNames = {"hint", "auto_draw"};
        auto* check = adsObject->AddComponent<InternetCheck>();
        check->popupNoInternet = noInternet;
        check->popupLoading = loading;

        remote->InitializeRemoteConfig();
    }

    // Services and scene, then frames until the network is up, the remote values are in and the
    // full-screen formats the scene has have an advert (unless the settings make that impossible).
    void Boot(const nlohmann::json& settings = nlohmann::json::object(), Adapters with = {}, bool firstRun = false,
              bool waitForAdverts = true) {
        StartServices(settings);
        if (HasFatalFailure()) return;
        BuildScene(with, firstRun);
        ASSERT_TRUE(StepUntil([&] { return IronsourceManager::isReady; })) << "the network never initialised";
        ASSERT_TRUE(WaitForFetch()) << "the remote values never arrived";
        if (!waitForAdverts) return;
        auto ready = [&] {
            return (!with.intertistial || Sdk().IsInterstitialReady()) && (!with.rewarded || Sdk().IsRewardedVideoAvailable());
        };
        ASSERT_TRUE(StepUntil(ready)) << "the adverts never loaded: " << Services::AdsSnapshot().dump();
    }

    // Remote configuration works on a worker of its own, in real time: frames (and real time) until
    // the fetch has finished and its continuation has run on the main thread.
    bool WaitForFetch(double realSeconds = 10) {
        auto start = std::chrono::steady_clock::now();
        while (!remoteService || remoteService->finished.load() == 0) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > realSeconds)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        Step();
        return true;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(DT);
    }
    // Frames until `done`, at most `limit`; false when it never held.
    template <class F> bool StepUntil(F done, int limit = 60 * 30) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Frames until the game clock reaches `seconds` (a stepped frame lands within 1e-6 of it).
    void AdvanceTo(double seconds) {
        while (Time::timeAsDouble + 1e-6 < seconds) Step();
    }

    IMediationSdk& Sdk() { return Services::Mediation(); }
    MediationStandIn& Network() { return *Services::MediationStandInOrNull(); }
    nlohmann::json Fullscreen(const char* format) {
        return Services::AdsSnapshot()["networks"]["mediation"]["fullscreen"][format];
    }
    std::thread::id SdkThreadId() { return Network().network().thread().threadId(); }
    bool AdvertOnScreen() { return !Network().network().ShownAdvertPath().empty(); }

    // Taps the close button of the full-screen test advert on screen, as a player would.
    bool TapAdvertClose() {
        std::string path = Network().network().ShownAdvertPath();
        if (path.empty()) return false;
        Transform* close = TestAdScreens::Root()->transform->Find(path.substr(path.find('/') + 1) + "/BtnClose");
        if (!close) return false;
        close->gameObject->GetComponent<Button>()->onClick.Invoke();
        return true;
    }

    std::string dir;
    std::unique_ptr<World> world;
    std::thread::id mainThread;
    Calls calls;
    std::unique_ptr<FakeRewardActions> rewards;
    std::unique_ptr<FakeAnalytics> analytics;
    std::unique_ptr<FakeTracker> tracker;
    WatchedRemoteConfig* remoteService = nullptr;
    RemoteConfigManager* remote = nullptr;
    AdManagerIronsource* ads = nullptr;
    GameObject* adbreakObject = nullptr;
    GameObject* noRewardGroup = nullptr;
    GameObject* noInternet = nullptr;
    GameObject* loading = nullptr;
    LogCapture log;
};

// The advert-related error lines in order (the adapters' diagnostic lines are errors too).
inline std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

}  // namespace adstest
