// The mediation network stand-in on the stepped clock: initialisation, loads with fill, latency
// and failures, the full-screen adverts with their close buttons and the rewarded countdown,
// banners and MRECs, every callback once per outcome and always on the SDK's thread.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/MediationStandIn.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;

namespace {

constexpr int FPS = 60;

// SetUp applies the zero latencies before it creates the network, and TearDown destroys the
// network while the world and the context still exist. Tests that replace sdk midway rely on ctx
// keeping its settings.
class Mediation : public ::testing::Test {
public:  // the outcome table's steps drive the fixture
    // Immediate start-up and loads unless a test says otherwise: latencies are tested on their own.
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        Input::Reset();
        ctx.DriveFrom(world);
        Configure(R"({"networks": {"mediation": {"initDelay": 0,
            "interstitial": {"latency": 0}, "rewarded": {"latency": 0}, "banner": {"latency": 0}, "mrec": {"latency": 0}}}})");
        sdk = std::make_unique<MediationStandIn>(ctx);
        rec.Watch(*sdk);
    }
    void TearDown() override {
        sdk.reset();
        Input::Reset();
    }
    // The changes are merged: a key that is not named keeps its value, so a test that sets only
    // "fill" still has the zero latency from SetUp. A failed ASSERT in here leaves this helper but
    // not the calling test, which runs on with the old settings.
    void Configure(const char* changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(json::parse(changes), &error)) << error;
    }
    void Frames(int n) { world.StepFrames(n); }
    // The manual flag has to be set before Init, because a network left on automatic loads a
    // rewarded video by itself once it is initialised. One frame is enough for the answer only
    // while initDelay is 0.
    void Start(bool manualRewarded = true) {
        sdk->SetManualLoadRewardedVideo(manualRewarded);
        sdk->Init("app-key", {MediationAdUnits::REWARDED_VIDEO, MediationAdUnits::INTERSTITIAL, MediationAdUnits::BANNER});
        Frames(1);
        ASSERT_EQ(rec.Count("init"), 1);
    }
    // Needs Start first. It checks readiness and not the number of loaded events, so it also works
    // when one format still holds an advert from earlier, as happens between cases of the outcome
    // table. The record is cleared at the end, so what a test reads afterwards stems from its own
    // steps.
    void LoadBoth() {
        sdk->LoadInterstitial();
        sdk->LoadRewardedVideo();
        Frames(1);
        ASSERT_TRUE(sdk->IsInterstitialReady());
        ASSERT_TRUE(sdk->IsRewardedVideoAvailable());
        rec.Clear();
    }
    // False both when the object does not exist and when it or a parent is inactive, so tests need
    // not know whether a closed advert is destroyed or hidden.
    bool Shown(const std::string& name) {
        GameObject* g = FindByHierarchyPath(std::string(TestAdScreens::ROOT) + "/" + name);
        return g && g->activeInHierarchy();
    }
    // Returns the path of the object that received the tap, which is not always the one aimed at:
    // something lying on top takes it instead. Comparing the result with the path asked for shows
    // that the button was really reachable.
    std::string Tap(const std::string& rel) { return UiDrive::TapByPath(std::string(TestAdScreens::ROOT) + "/" + rel).receiver; }
    // The events the game can hear, impressions and loads left out.
    std::vector<std::string> ShowEvents() {
        std::vector<std::string> out;
        for (auto& n : rec.Names())
            if (n.find(".loaded") == std::string::npos && n.find(".loadFailed") == std::string::npos && n != "impression")
                out.push_back(n);
        return out;
    }
    json Net() { return sdk->network().Snapshot(); }

    ServiceContext ctx;  // outlives the world and the SDK
    World world;
    std::unique_ptr<MediationStandIn> sdk;
    svctest::Recorder rec;  // before sdk in teardown order: it unsubscribes first
};

TEST_F(Mediation, InitialisationCompletesAfterItsDelayOnTheSdkThread) {
    Configure(R"({"networks": {"mediation": {"initDelay": 0.5}}})");
    sdk->Init("app-key", {MediationAdUnits::INTERSTITIAL});
    sdk->InitAdUnits("app-key", "userId", {AdFormat::Banner});
    // Half a second is 30 frames: 29 pass here without an answer and the next one brings it.
    Frames(FPS / 2 - 1);
    EXPECT_EQ(rec.Count("init"), 0);
    EXPECT_FALSE(sdk->IsInitialised());
    Frames(1);
    EXPECT_EQ(rec.Count("init"), 1);
    EXPECT_EQ(rec.Count("adUnitInit"), 1);
    EXPECT_TRUE(sdk->IsInitialised());
    EXPECT_TRUE(rec.AllOn(sdk->network().thread().threadId()));
    // Without this the check above would prove little, since it would also pass if the network ran
    // on the test's own thread.
    EXPECT_NE(sdk->network().thread().threadId(), std::this_thread::get_id());

    // The newer interface asked again once initialised: answered again, the classic event not.
    sdk->InitAdUnits("app-key", "userId", {AdFormat::Banner});
    Frames(1);
    EXPECT_EQ(rec.Count("adUnitInit"), 2);
    EXPECT_EQ(rec.Count("init"), 1);
}

TEST_F(Mediation, FailedInitialisationNeverCompletesTheClassicStartAndFailsTheNewerOne) {
    Configure(R"({"networks": {"mediation": {"initFails": true}}})");
    sdk->Init("app-key", {MediationAdUnits::INTERSTITIAL});
    sdk->InitAdUnits("app-key", "userId", {AdFormat::Banner});
    // With a delay of 0 an answer would come on the first frame; a whole second shows that the
    // classic event stays away and is not just late.
    Frames(FPS);
    EXPECT_EQ(rec.Count("init"), 0);
    EXPECT_EQ(rec.Count("adUnitInitFailed"), 1);
    // A load after the failed start is still answered, with an error, so a caller waiting for a
    // result is not left hanging.
    sdk->LoadInterstitial();
    Frames(1);
    EXPECT_EQ(rec.Last("interstitial.loadFailed").error.code, AD_ERROR_NOT_INITIALISED);
    EXPECT_FALSE(sdk->IsInterstitialReady());
}

TEST_F(Mediation, LoadResultsArriveAfterTheirLatencyToTheFrame) {
    Start();
    // The frame is the latency times 60: 0.25 s gives 15 and 1.5 s gives 90. Latency 0 still gives
    // 1, because the result comes with the next frame and not inside the load call.
    struct Case {
        const char* changes;
        int frames;  // the frame of the result
    } cases[] = {
        {R"({"networks": {"mediation": {"interstitial": {"latency": 0}}}})", 1},
        {R"({"networks": {"mediation": {"interstitial": {"latency": 0.25}}}})", 15},
        {R"({"networks": {"mediation": {"interstitial": {"latency": 1.5}}}})", 90},
    };
    for (auto& c : cases) {
        Configure(c.changes);
        rec.Clear();
        sdk->LoadInterstitial();
        sdk->LoadInterstitial();  // joins the load in flight
        // For 0.25 s this steps 14 frames and the fifteenth brings the result. For latency 0 it
        // steps none, so the checks below look at the state straight after the call.
        Frames(c.frames - 1);
        EXPECT_EQ(rec.Count("interstitial.loaded"), 0) << c.changes;
        EXPECT_FALSE(sdk->IsInterstitialReady()) << c.changes;
        Frames(1);
        EXPECT_EQ(rec.Count("interstitial.loaded"), 1) << c.changes;
        EXPECT_TRUE(sdk->IsInterstitialReady()) << c.changes;
        sdk->ShowInterstitial("p");  // spends it, so the next case loads anew
        Frames(1);
        // The result tells whether there was an advert to close, so this also proves that the show
        // above worked.
        ASSERT_TRUE(sdk->CloseShownAdvert());
        Frames(1);
    }
}

TEST_F(Mediation, FillRateFailuresAndReachabilityDecideTheLoad) {
    Start();
    // In the third case failLoads makes the first two of four loads fail and the other two
    // succeed, hence 2 wanted. It names "fill": 1 again because the case before left the fill at
    // 0.
    struct Case {
        const char* changes;
        int loads;
        int want;  // loads that get an ad
        int code;  // the error of the others
    } cases[] = {
        {R"({"networks": {"mediation": {"rewarded": {"fill": 1}}}})", 5, 5, 0},
        {R"({"networks": {"mediation": {"rewarded": {"fill": 0}}}})", 5, 0, AD_ERROR_NO_FILL},
        {R"({"networks": {"mediation": {"rewarded": {"fill": 1, "failLoads": 2}}}})", 4, 2, AD_ERROR_LOAD_FAILED},
        {R"({"reachable": false, "networks": {"mediation": {"rewarded": {"fill": 1}}}})", 3, 0, AD_ERROR_NO_INTERNET},
    };
    for (auto& c : cases) {
        Configure(R"({"reachable": true})");
        Configure(c.changes);
        int got = 0;
        for (int i = 0; i < c.loads; ++i) {
            rec.Clear();
            sdk->LoadRewardedVideo();
            Frames(1);
            // A load must end in exactly one of the two events; neither, or both, stops the test
            // here.
            ASSERT_EQ(rec.Count("rewarded.loaded") + rec.Count("rewarded.loadFailed"), 1) << c.changes << " load " << i;
            if (rec.Count("rewarded.loaded")) {
                ++got;
                // Showing and closing spends the advert, so the next round has to load a new one.
                sdk->ShowRewardedVideo();
                Frames(1);
                sdk->CloseShownAdvert();
                Frames(1);
            } else {
                EXPECT_EQ(rec.Last("rewarded.loadFailed").error.code, c.code) << c.changes;
            }
        }
        EXPECT_EQ(got, c.want) << c.changes;
    }
    Configure(R"({"reachable": true})");
}

TEST_F(Mediation, AHalfFillRateIsAboutHalfAndTheSameForTheSameSeed) {
    Start();
    Configure(R"({"networks": {"mediation": {"interstitial": {"fill": 0.5}}}})");
    // Network and recorder are parameters because the second run uses a fresh pair. The pattern
    // holds one character per load, 1 for filled and 0 for not, so two runs can be compared load
    // by load.
    auto run = [&](MediationStandIn& s, svctest::Recorder& r) {
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            r.Clear();
            s.LoadInterstitial();
            Frames(1);
            bool ok = r.Count("interstitial.loaded") == 1;
            pattern += ok ? '1' : '0';
            if (ok) {
                s.ShowInterstitial();
                Frames(1);
                s.CloseShownAdvert();
                Frames(1);
            }
        }
        return pattern;
    };
    std::string first = run(*sdk, rec);
    int filled = static_cast<int>(std::count(first.begin(), first.end(), '1'));
    // Of 200 loads at one half, 100 are expected with a standard deviation of about 7, so these
    // bounds lie more than four deviations away on either side.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);

    // Reset first, because assigning directly would construct the new network while the old one
    // was still alive.
    sdk.reset();
    sdk = std::make_unique<MediationStandIn>(ctx);
    svctest::Recorder again;
    again.Watch(*sdk);
    sdk->Init("app-key", {MediationAdUnits::INTERSTITIAL});
    Frames(1);
    // Compares the whole sequence and not just the number filled: a new network on the same
    // settings must start its random sequence from the beginning.
    EXPECT_EQ(run(*sdk, again), first);
}

TEST_F(Mediation, LoadsBeforeInitOrOfAFormatNotInitialisedFail) {
    sdk->LoadInterstitial();
    Frames(1);
    EXPECT_EQ(rec.Last("interstitial.loadFailed").error.code, AD_ERROR_NOT_INITIALISED);
    sdk->Init("app-key", {MediationAdUnits::INTERSTITIAL});
    Frames(1);
    // The network is initialised by now, but only for interstitials. The message names the format,
    // which tells this failure from a network that was never started.
    sdk->LoadRewardedVideo();
    Frames(1);
    EXPECT_EQ(rec.Last("rewarded.loadFailed").error.message, "rewarded was not initialised");
}

// Every outcome of a show: each callback exactly once, nothing else, all on the SDK thread.
TEST_F(Mediation, EachOutcomeRaisesItsCallbacksExactlyOnce) {
    Start();
    // Each act begins with both adverts ready and an empty record. The event list is compared
    // whole and in order, so an absent, repeated or extra callback fails the case.
    struct Case {
        const char* name;
        std::function<void(Mediation&)> act;
        std::vector<std::string> events;
    } cases[] = {
        {"interstitial shown and closed",
         [](Mediation& t) {
             t.sdk->ShowInterstitial("restart_level");
             t.Frames(30);
             EXPECT_EQ(t.Tap("Interstitial/BtnClose"), "SdkTestAds/Interstitial/BtnClose");
             t.Frames(1);
         },
         {"interstitial.opened", "interstitial.closed"}},
        {"interstitial clicked, then closed",
         [](Mediation& t) {
             t.sdk->ShowInterstitial("p");
             t.Frames(1);
             t.Tap("Interstitial/BtnLearnMore");
             t.Frames(1);
             // The creative counts as a click just like the button does, and a second click on the
             // same advert is reported again, hence two clicked events.
             t.Tap("Interstitial/Creative");
             t.Frames(1);
             t.Tap("Interstitial/BtnClose");
             t.Frames(1);
         },
         {"interstitial.opened", "interstitial.clicked", "interstitial.clicked", "interstitial.closed"}},
        {"interstitial not loaded",
         [](Mediation& t) {
             t.sdk->ShowInterstitial("p");
             t.Frames(1);
             t.sdk->CloseShownAdvert();
             t.Frames(1);
             // The first show was only there to use up the advert loaded for the case. Its opened
             // and closed events are dropped, leaving just the refusal of the second show.
             t.rec.Clear();
             t.sdk->ShowInterstitial("p");
             t.Frames(2);
         },
         {"interstitial.showFailed"}},
        {"interstitial fails to show",
         [](Mediation& t) {
             // The setting counts shows that are to fail. The failed show still uses up the loaded
             // advert, so the game has to load again before another try.
             t.Configure(R"({"networks": {"mediation": {"interstitial": {"failShows": 1}}}})");
             t.sdk->ShowInterstitial("p");
             t.Frames(2);
             EXPECT_FALSE(t.sdk->IsInterstitialReady()) << "the ad is spent";
             EXPECT_FALSE(t.Shown("Interstitial"));
         },
         {"interstitial.showFailed"}},
        {"rewarded closed early",
         [](Mediation& t) {
             t.sdk->ShowRewardedVideo("hint");
             // 120 frames are 2 s, well short of the 5 s the reward takes.
             t.Frames(2 * FPS);
             t.Tap("Rewarded/BtnClose");
             t.Frames(10 * FPS);  // long past the countdown: still nothing paid
         },
         {"rewarded.opened", "rewarded.closed"}},
        {"rewarded watched to its reward",
         [](Mediation& t) {
             t.sdk->ShowRewardedVideo("hint");
             // The reward falls due on frame 300, which is the last one stepped here, so the tap
             // on the close button comes after it.
             t.Frames(5 * FPS);
             t.Tap("Rewarded/BtnClose");
             t.Frames(1);
         },
         {"rewarded.opened", "rewarded.rewarded", "rewarded.closed"}},
        {"rewarded with the network lost mid-advert",
         [](Mediation& t) {
             t.sdk->ShowRewardedVideo("hint");
             t.Frames(FPS);
             // The connection goes after 60 frames and the 240 that follow complete the 5 s: an
             // advert already on screen plays on and pays without a network. It is restored at the
             // end because the next case has to load again.
             t.Configure(R"({"reachable": false})");
             t.Frames(4 * FPS);
             t.Tap("Rewarded/BtnClose");
             t.Frames(1);
             t.Configure(R"({"reachable": true})");
         },
         {"rewarded.opened", "rewarded.rewarded", "rewarded.closed"}},
        {"a second advert while one is on screen",
         [](Mediation& t) {
             t.sdk->ShowRewardedVideo("a");
             t.Frames(1);
             // The second show is refused without disturbing the advert on screen, so the close
             // that follows applies to the rewarded one.
             t.sdk->ShowInterstitial("b");
             t.Frames(1);
             t.sdk->CloseShownAdvert();
             t.Frames(1);
         },
         {"rewarded.opened", "interstitial.showFailed", "rewarded.closed"}},
    };
    auto sdkThread = sdk->network().thread().threadId();
    for (auto& c : cases) {
        LoadBoth();
        c.act(*this);
        EXPECT_EQ(ShowEvents(), c.events) << c.name;
        EXPECT_TRUE(rec.AllOn(sdkThread)) << c.name << ": a callback came on another thread";
        EXPECT_FALSE(Shown("Interstitial")) << c.name;
        EXPECT_FALSE(Shown("Rewarded")) << c.name;
        // Puts back what a case may have left behind, a pending show failure or an advert still
        // up, so that one failing case does not spoil the next. The result of the close is
        // ignored, as normally nothing is showing.
        Configure(R"({"networks": {"mediation": {"interstitial": {"failShows": 0}}}})");
        sdk->CloseShownAdvert();
        Frames(1);
        rec.Clear();
    }
}

TEST_F(Mediation, TheRewardFallsDueOnTheFrameTheCountdownEndsAndTheAdvertCountsDown) {
    Start();
    LoadBoth();
    sdk->ShowRewardedVideo("hint");
    ASSERT_TRUE(Shown("Rewarded")) << "on screen at once";
    auto* label = FindByHierarchyPath("SdkTestAds/Rewarded/Creative/Reward/Countdown")->GetComponent<Text>();
    Frames(1);
    EXPECT_EQ(label->text(), "REWARD IN 5");
    Frames(FPS);
    // The label rounds the time left up to whole seconds. After 1 frame 4.98 s are left and it
    // reads 5; after 61 frames 3.98 s are left and it reads 4.
    EXPECT_EQ(label->text(), "REWARD IN 4");
    Time::timeScale = 0;  // a paused game: the countdown is real time
    // 61 frames have gone, and 300 - 60 - 2 = 238 more make 299, one short of the reward.
    Frames(5 * FPS - FPS - 2);
    EXPECT_EQ(rec.Count("rewarded.rewarded"), 0);
    EXPECT_EQ(label->text(), "REWARD IN 1");
    Frames(1);  // frame 300: 5 s after the show
    EXPECT_EQ(rec.Count("rewarded.rewarded"), 1);
    EXPECT_EQ(label->text(), "REWARD EARNED");
    // The time scale is static, so it would otherwise stay at 0 for the tests that run after this
    // one.
    Time::timeScale = 1;
    EXPECT_EQ(rec.Last("rewarded.rewarded").info.placement, "hint");
    json showing = Net()["showing"];
    EXPECT_EQ(showing["format"], "rewarded");
    EXPECT_EQ(showing["rewardEarned"], true);
    EXPECT_TRUE(Shown("Rewarded")) << "stays until closed";
    // A further second on screen must not pay the reward again.
    Frames(FPS);
    EXPECT_EQ(rec.Count("rewarded.rewarded"), 1);
}

TEST_F(Mediation, AnAdvertCoversTheGameAndTakesItsTaps) {
    Start();
    LoadBoth();
    GameObject* game = CreateUiObject("GameCanvas");
    // Even with a high sorting order the game's canvas must end up beneath the advert.
    game->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* btn = CreateUiObject("Play", game->transform);
    btn->GetComponent<RectTransform>()->SetSizeDelta({1080, 3000});  // the whole screen
    btn->AddComponent<Image>();
    int plays = 0;
    btn->AddComponent<Button>()->onClick.AddListener([&] { ++plays; });
    sdk->ShowInterstitial("p");
    Frames(1);
    // The tap is aimed at the game's button but lands on the advert's creative, and the button's
    // listener does not run.
    EXPECT_EQ(UiDrive::TapByPath("GameCanvas/Play").receiver, "SdkTestAds/Interstitial/Creative");
    EXPECT_EQ(plays, 0);
    Tap("Interstitial/BtnClose");
    Frames(1);
    // The same tap after the close does reach the button, which shows that it was the advert that
    // held it back.
    UiDrive::TapByPath("GameCanvas/Play");
    EXPECT_EQ(plays, 1);
}

TEST_F(Mediation, RewardedVideosLoadByThemselvesUnlessManual) {
    Start(/*manualRewarded=*/false);
    Frames(1);
    EXPECT_EQ(rec.Count("rewarded.loaded"), 1) << "after init";
    sdk->ShowRewardedVideo();
    Frames(1);
    sdk->CloseShownAdvert();
    // One frame more than a close needs, to leave room for the load that the close sets off. The
    // record is not cleared, so the count of 2 includes the load after initialisation.
    Frames(2);
    EXPECT_EQ(rec.Count("rewarded.loaded"), 2) << "after the close";

    sdk.reset();
    sdk = std::make_unique<MediationStandIn>(ctx);
    svctest::Recorder manual;
    manual.Watch(*sdk);
    sdk->SetManualLoadRewardedVideo(true);
    sdk->Init("app-key", {MediationAdUnits::REWARDED_VIDEO});
    // Several frames, so that an unwanted automatic load would have had time to arrive.
    Frames(5);
    EXPECT_EQ(manual.Count("init"), 1);
    EXPECT_EQ(manual.Count("rewarded.loaded"), 0);
    EXPECT_FALSE(sdk->IsRewardedVideoAvailable());
}

TEST_F(Mediation, ImpressionsCarryTheRevenueOfTheirFormatAndAddUpInTheSnapshot) {
    Start();
    Configure(R"({"networks": {"mediation": {"interstitial": {"revenue": 0.02}, "rewarded": {"revenue": 0.05}}}})");
    LoadBoth();
    sdk->ShowInterstitial("next_level");
    Frames(1);
    sdk->CloseShownAdvert();
    Frames(1);
    sdk->ShowRewardedVideo("hint");
    Frames(1);
    // An ASSERT, because the indexing of imps further down needs both entries to exist.
    ASSERT_EQ(rec.Count("impression"), 2);
    auto first = rec.Entries();
    std::vector<ImpressionData> imps;
    for (auto& e : first)
        if (e.name == "impression") imps.push_back(e.impression);
    EXPECT_EQ(imps[0].format, AdFormat::Interstitial);
    EXPECT_DOUBLE_EQ(imps[0].revenue, 0.02);
    EXPECT_EQ(imps[0].placement, "next_level");
    EXPECT_EQ(imps[0].adNetwork, "ironsource");
    EXPECT_EQ(imps[0].currency, "USD");
    EXPECT_EQ(imps[1].format, AdFormat::Rewarded);
    EXPECT_DOUBLE_EQ(imps[1].revenue, 0.05);

    json n = Net();
    EXPECT_EQ(n["impressions"], 2);
    // The sum of 0.02 and 0.05. The comparison allows for the rounding of binary fractions.
    EXPECT_DOUBLE_EQ(n["revenue"].get<double>(), 0.07);
    EXPECT_EQ(n["fullscreen"]["interstitial"]["counters"]["shown"], 1);
    EXPECT_EQ(n["fullscreen"]["interstitial"]["counters"]["closed"], 1);
    // The rewarded video is deliberately left open, so the snapshot can be checked with one advert
    // closed and another still showing.
    EXPECT_EQ(n["fullscreen"]["rewarded"]["showing"], true);
    EXPECT_EQ(n["showing"]["placement"], "hint");
    EXPECT_EQ(sdk->network().ShownAdvertPath(), "SdkTestAds/Rewarded");
}

TEST_F(Mediation, BannersAndMrecsShowWhileLoadedAndTellWhenDisplayed) {
    Start();
    auto banner = sdk->CreateBannerAd({"", BannerSize::Standard(), BannerPosition::Bottom, "bottom"});
    // The scene object is named after the format and the position, here MrecBottom; the
    // "top_banner" given last does not influence where it appears.
    auto mrec = sdk->CreateBannerAd({"mrec-unit", BannerSize::MediumRectangle(), BannerPosition::BottomCenter, "top_banner"});
    rec.Watch("banner", *banner);
    rec.Watch("mrec", *mrec);
    rec.Clear();

    banner->Show();  // before its ad: appears once loaded
    banner->Load();
    Frames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"banner.loaded", "banner.displayed", "impression"}));
    EXPECT_TRUE(Shown("BannerBottom"));
    auto* rt = FindByHierarchyPath("SdkTestAds/BannerBottom")->GetComponent<RectTransform>();
    // 1080 units over 360 dp are 3 units per dp, so 320 dp become 960 units, and the height of 150
    // units corresponds to 50 dp.
    EXPECT_EQ(rt->rect().width, 960) << "320 dp on a 360 dp wide screen of 1080 units";
    EXPECT_EQ(rt->rect().height, 150);

    rec.Clear();
    mrec->Load();
    Frames(1);
    EXPECT_TRUE(mrec->IsLoaded());
    EXPECT_FALSE(Shown("MrecBottom")) << "loaded, not shown";
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"mrec.loaded"}));
    rec.Clear();
    mrec->Show();
    Frames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"mrec.displayed", "impression"}));
    EXPECT_TRUE(Shown("MrecBottom"));
    EXPECT_EQ(rec.Last("impression").impression.format, AdFormat::Mrec);

    rec.Clear();
    Tap("MrecBottom");
    Frames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"mrec.clicked"}));

    mrec->Hide();
    // Checked without stepping a frame: hiding takes effect within the call, and only the events
    // wait for the next frame.
    EXPECT_FALSE(Shown("MrecBottom"));
    mrec->Show();
    Frames(1);
    // Being displayed is reported each time the advert comes back, while its impression, and with
    // it the revenue, counts once per loaded advert.
    EXPECT_EQ(rec.Count("mrec.displayed"), 1);
    EXPECT_EQ(rec.Count("impression"), 0) << "the same ad shown again is not a new impression";

    json banners = Net()["banners"];
    // The snapshot lists banners in the order they were created. The size is asserted first
    // because the entries are read by index.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0]["format"], "banner");
    EXPECT_EQ(banners[0]["displayed"], true);
    EXPECT_EQ(banners[1]["format"], "mrec");
    EXPECT_EQ(banners[1]["adUnit"], "mrec-unit");

    banner.reset();  // destroying the object takes it off the screen
    EXPECT_FALSE(Shown("BannerBottom"));
    EXPECT_EQ(Net()["banners"].size(), 1u);
    EXPECT_TRUE(rec.AllOn(sdk->network().thread().threadId()));
}

TEST_F(Mediation, BannerLoadFailuresAndDisplayFailuresAreReported) {
    Start();
    Configure(R"({"networks": {"mediation": {"banner": {"fill": 0}}}})");
    auto banner = sdk->CreateBannerAd({"", BannerSize::Custom(360, 55), BannerPosition::TopCenter, "top_banner"});
    rec.Watch("banner", *banner);
    rec.Clear();
    // The wish to be shown outlasts failed loads: Show is called only this once, and the later
    // loads still try to display.
    banner->Show();
    banner->Load();
    Frames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"banner.loadFailed"}));
    EXPECT_EQ(rec.Last("banner.loadFailed").error.code, AD_ERROR_NO_FILL);
    EXPECT_FALSE(Shown("BannerTop"));

    Configure(R"({"networks": {"mediation": {"banner": {"fill": 1, "failShows": 1}}}})");
    rec.Clear();
    banner->Load();
    Frames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"banner.loaded", "banner.displayFailed"}));
    EXPECT_FALSE(Shown("BannerTop"));
    // The single display failure is used up, so this load appears without another call to Show.
    banner->Load();
    Frames(1);
    EXPECT_TRUE(Shown("BannerTop"));
    // A custom width of 360 dp at 3 units per dp fills the 1080 units of the screen.
    EXPECT_EQ(FindByHierarchyPath("SdkTestAds/BannerTop")->GetComponent<RectTransform>()->rect().width, 1080);
}

TEST_F(Mediation, BannerObjectsOutlivingTheirNetworkDoNothing) {
    Start();
    auto banner = sdk->CreateBannerAd({"", BannerSize::Standard(), BannerPosition::Bottom, "bottom"});
    banner->Load();
    banner->Show();
    Frames(1);
    EXPECT_TRUE(Shown("BannerBottom"));
    sdk.reset();
    EXPECT_FALSE(Shown("BannerBottom")) << "the network's adverts go with it";
    // The banner object is still owned here though its network is gone, so these calls must not
    // reach into the destroyed network. They do nothing, and the frames stepped afterwards show
    // that nothing arrives late either.
    banner->Load();
    banner->Show();
    EXPECT_FALSE(banner->IsLoaded());
    Frames(2);
}

TEST_F(Mediation, ANetworkThatGoesWhileItsAdvertIsUpTakesItAlongAndRaisesNothingMore) {
    Start();
    LoadBoth();
    sdk->ShowRewardedVideo("hint");
    Frames(1);
    ASSERT_TRUE(Shown("Rewarded"));
    rec.Clear();
    sdk.reset();
    EXPECT_FALSE(Shown("Rewarded"));
    // 360 frames go past frame 300, where the reward would have fallen due, so a countdown that
    // survived the network would show up in the record.
    Frames(6 * FPS);
    EXPECT_TRUE(rec.Names().empty());
}

// The seam for networks told to raise their events on the main thread (the second network).
TEST_F(Mediation, ANetworkMayRaiseItsEventsOnTheMainThreadInstead) {
    // Set before the start, so that no event has gone out on the other thread by then.
    sdk->network().SetRaiseOnMainThread(true);
    Start();
    LoadBoth();
    sdk->ShowRewardedVideo("hint");
    Frames(5 * FPS);
    sdk->CloseShownAdvert();
    Frames(1);
    EXPECT_EQ(ShowEvents(), (std::vector<std::string>{"rewarded.opened", "rewarded.rewarded", "rewarded.closed"}));
    EXPECT_TRUE(rec.AllOn(std::this_thread::get_id()));
}

// The stress: with free delivery the SDK thread races the frames; a listener that answers every
// load with the next load makes thousands of callbacks, each handed to the main thread.
TEST_F(Mediation, ThousandsOfCallbacksRacingTheFramesAreEachHandledOnceOnTheMainThread) {
    constexpr int N = 3000;
    Configure(R"({"delivery": "free", "networks": {"mediation": {"interstitial": {"fill": 0.5}}}})");
    Start();
    // The two atomics are shared between the network's thread and the main thread. The vector is a
    // plain one because only the posted tasks write it, and those are expected on the main thread.
    // It has N + 1 entries because callbacks are numbered from 1.
    std::atomic<int> raised{0};
    std::vector<int> handled(N + 1, 0);
    std::atomic<bool> offMain{false};
    const auto mainId = std::this_thread::get_id();
    auto onResult = [&](uint64_t) {
        int i = ++raised;
        // Keeps an unexpected extra callback from writing past the end of handled; raised still
        // counts it, and the check after the loop reports it.
        if (i > N) return;
        ctx.mainThread.Post([&, i] {  // what the game's main-thread runner does with it
            offMain = offMain || std::this_thread::get_id() != mainId;
            ++handled[i];
        });
        // The chain keeps itself going: result 1 asks for load 2 and so on up to result 3000,
        // which asks for none. One load from the test therefore yields exactly N results.
        if (i < N) sdk->LoadInterstitial();  // from the SDK thread, as adapters reload
    };
    // Declared after the variables the listeners capture, so these two are destroyed before them.
    auto a = sdk->interstitial.loaded.Subscribe([&](const AdInfo& info) { onResult(info.adId); });
    auto b = sdk->interstitial.loadFailed.Subscribe([&](const AdError&) { onResult(0); });
    sdk->LoadInterstitial();
    int frames = 0;
    // The sum alone could be misled, with one callback handled twice making up for one that was
    // lost; the check of each entry at the end settles that.
    auto done = [&] {
        int sum = 0;
        for (int v : handled) sum += v;
        return sum;
    };
    // The limit on frames turns a lost callback into a failed test instead of an endless loop.
    while (done() < N && frames < 200000) {
        Frames(1);
        ++frames;
    }
    // Lets the network's thread finish first, then steps one more frame so that tasks it has just
    // posted run while the captured variables still exist. A surplus callback would show up here
    // too.
    sdk->network().thread().WaitIdle();
    Frames(1);
    EXPECT_EQ(raised.load(), N);
    EXPECT_FALSE(offMain);
    for (int i = 1; i <= N; ++i) ASSERT_EQ(handled[i], 1) << "callback " << i;
    json counters = Net()["fullscreen"]["interstitial"]["counters"];
    // The network's own count must agree with what the listeners saw, with filled and failed loads
    // together making N.
    EXPECT_EQ(counters["loaded"].get<int>() + counters["loadFailed"].get<int>(), N);
}

}  // namespace
