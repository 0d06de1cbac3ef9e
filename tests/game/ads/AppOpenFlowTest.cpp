// The start-up loading screen with its app-open advert, and the app-open advert on return from
// the background: game clock for the bar, wall clock for the time away.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AppOpenFlowWhenChangeState.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/LoadingShowAppOpen.h"
#include "game/ads/PopupLoading.h"
#include "tests/game/ads/BannerFakes.h"

namespace {
using namespace MossgroveGames;
using namespace bannertest;

// Runs the loading screen, the start-up sequence over it and the return-from-background flow
// against fake networks, fake remote values and a wall clock that moves only when a test moves it.
// A test calls BuildLoading, steps a frame, then calls StartGame, which notes when and how often
// the level began. Background tests add BuildBackgroundFlow after that, because it hands the flow
// the start-up sequence, and make trips with Away. Step advances game time by 1/60 s and leaves
// the wall clock alone. The table-driven tests call TearDown and SetUp themselves, so each case
// gets a new world.
class AppOpenTest : public ::testing::Test {
public:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        AppLifecycle::Reset();
        // The lambda reads `wall` at each call, so moving the member moves the time the game sees.
        // It captures this fixture, which is why TearDown has to take the clock out again.
        Application::SetWallClock([this] { return wall; });
        remote.values.YANDEX_AOA_ENABLED = false;  // the second network serves unless a case says otherwise
        world = std::make_unique<World>("appopen");
    }
    void TearDown() override {
        // The world goes first, while the fakes, the wall clock and the lifecycle state its
        // components may use are still in place.
        world.reset();
        Application::SetWallClock(nullptr);
        AppLifecycle::Reset();
        Debug::SetConsoleEnabled(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0 / 60);
    }
    // Summed steps of 1/60 s can land just under a round time; the 1e-6 margin keeps that from
    // costing an extra frame.
    void StepTo(double t) {
        while (Time::timeAsDouble < t - 1e-6) Step();
    }

    // The loading screen as the scene builds it, and the sequence over it.
    void BuildLoading(bool active = true) {
        // The screen stays inactive until the popup's fields are wired. With `active` false it is
        // never switched on, so StartGame takes its direct branch and the start-up sequence never
        // runs.
        screen = CreateUiObject("PopupLoading");
        screen->SetActive(false);
        popup = screen->AddComponent<PopupLoading>();
        popup->canvasGroup = screen->AddComponent<CanvasGroup>();
        GameObject* bar = CreateUiObject("Slider", screen->transform);
        popup->slider = bar->AddComponent<Slider>();
        popup->barGroup = bar->AddComponent<CanvasGroup>();
        popup->imgFill = CreateUiObject("Fill", bar->transform)->AddComponent<Image>();
        popup->loadingText = CreateUiObject("TxtLoading", screen->transform)->AddComponent<Text>();
        popup->playButton = CreateUiObject("BtnPlay", screen->transform)->AddComponent<Button>();
        popup->noInternetPopup = CreateUiObject("NoInternet", screen->transform);
        screen->SetActive(active);
        // The sequence sits on an object of its own, outside the screen, so closing the screen
        // does not deactivate it.
        GameObject* g = GameObject::Create("LoadingShowAppOpen");
        loading = g->AddComponent<LoadingShowAppOpen>();
        loading->popupLoading = popup;
    }
    // What the session controller does on its first frame.
    void StartGame() {
        if (loading->IsLoadingObjectActive()) {
            loading->StartLoadingAndShowAppOpen([this] {
                startedAt = Time::timeAsDouble;
                ++starts;
            });
        } else {
            // No loading screen: the level starts at once and `loadComplete` stays false, which
            // the "loading skipped" case relies on.
            startedAt = Time::timeAsDouble;
            ++starts;
        }
    }
    void BuildBackgroundFlow() {
        GameObject* g = GameObject::Create("AppOpenFlowWhenChangeState");
        // Kept inactive until `loading` is set, so the component first becomes active with its
        // start-up sequence known. BuildLoading must have run before this, or the pointer handed
        // over is null.
        g->SetActive(false);
        flow = g->AddComponent<AppOpenFlowWhenChangeState>();
        flow->loading = loading;
        g->SetActive(true);
    }
    // Away from the game for `seconds` of wall clock; the game clock does not move meanwhile.
    void Away(double seconds) {
        // The wall clock has to move between the two calls: moved before or after them, the trip
        // would measure zero seconds.
        AppLifecycle::SetBackground(true);
        wall += std::chrono::duration_cast<Application::WallClock::duration>(std::chrono::duration<double>(seconds));
        AppLifecycle::SetBackground(false);
    }

    // The fakes are declared above `world`; members are destroyed in reverse order, so the fakes
    // outlive the world even if TearDown has not reset it.
    FakeRemote remote;
    FakeAdmobAppOpen admob;
    FakeYandexAppOpen yandex;
    AppOpenAnalytics analytics;
    Application::WallClock::time_point wall = Application::WallClock::time_point{} + std::chrono::hours(24 * 365 * 50);
    std::unique_ptr<World> world;
    GameObject* screen = nullptr;
    PopupLoading* popup = nullptr;
    LoadingShowAppOpen* loading = nullptr;
    AppOpenFlowWhenChangeState* flow = nullptr;
    std::optional<double> startedAt;  // game clock when the level was started
    int starts = 0;
};

TEST_F(AppOpenTest, LoadingScreenStartsTheGameAtTheBarsEndOrAfterAnEarlyAdvert) {
    struct Case {
        const char* name;
        bool yandexServes;
        double admobReadyAt, yandexReadyAt;  // game clock; < 0: never
        bool showAtStart;
        bool refuse;            // the chosen network cannot show it after all
        bool failAfterShow;     // it starts the advert, then reports the show failed (at 5 s)
        double startAt;         // when the level starts; the advert, if any, is dismissed at 10 s
        int admobShows, yandexShows;
    } cases[] = {
        {"second network's advert at 3 s: bar full within 1 s, advert at about 4 s, level after it", false, 3, -1, true,
         false, false, 10, 1, 0},
        {"no advert: the level starts at the bar's end", false, -1, -1, true, false, false, 7.5, 0, 0},
        {"an advert ready only after the bar has ended is not used", false, 8, -1, true, false, false, 7.5, 0, 0},
        {"start-up adverts switched off: the early finish still starts the level at 4 s", false, 3, -1, false, false,
         false, 4, 0, 0},
        {"the network cannot show it after all: the level starts as without one", false, 3, -1, true, true, false, 4, 0,
         0},
        {"the advert starts, then fails to show: the level starts then", false, 3, -1, true, false, true, 5, 1, 0},
        {"third network serving, its advert ready: the bar runs its time, then the advert", true, -1, 2, true, false, false,
         10, 0, 1},
        {"third network serving: only the second's advert ends the bar early, and is not shown", true, 3, -1, true,
         false, false, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp for the first case, so each pass tears down what stands and
        // builds again. The loop also depends on the game clock restarting with the new world, as
        // all the times in the table count from zero.
        TearDown();
        admob = {};
        yandex = {};
        analytics.appOpen.clear();
        startedAt.reset();
        remote.values.LOADING_TIME = 7.5f;
        SetUp();
        // Must come after SetUp, which puts this value back to false.
        remote.values.YANDEX_AOA_ENABLED = c.yandexServes;
        remote.values.SHOW_APP_OPEN_START_GAME = c.showAtStart;
        // Set on both fakes, as the case decides which network is asked. A refused show returns
        // before `shows` is counted, so such a case expects 0 shows, while a show that fails later
        // expects 1.
        admob.refuseShow = yandex.refuseShow = c.refuse;
        BuildLoading();
        Step();
        StartGame();
        EXPECT_EQ(popup->loadingText->text(), "Loading...");
        EXPECT_FALSE(popup->playButton->interactable());
        EXPECT_FALSE(popup->noInternetPopup->activeSelf());
        double shownAt = -1;
        // Runs two seconds past the dismissal at 10 s, leaving the screen time to close before the
        // checks below.
        while (Time::timeAsDouble < 12) {
            // Availability is set before the step, so the frame that follows already sees it.
            if (c.admobReadyAt >= 0 && Time::timeAsDouble >= c.admobReadyAt - 1e-6) admob.available = true;
            if (c.yandexReadyAt >= 0 && Time::timeAsDouble >= c.yandexReadyAt - 1e-6) yandex.available = true;
            Step();
            if (shownAt < 0 && (admob.showing || yandex.showing)) shownAt = Time::timeAsDouble;
            if (c.failAfterShow && Time::timeAsDouble >= 5 - 1e-6 && (admob.showing || yandex.showing)) {
                // FailShow drops the completion without running it, so the level can start only
                // through the show-failed event.
                if (admob.showing) admob.FailShow();
                else yandex.FailShow();
            }
            if (Time::timeAsDouble >= 10 - 1e-6 && (admob.showing || yandex.showing)) {
                EXPECT_TRUE(screen->activeSelf()) << "the loading screen stays behind the advert";
                EXPECT_FALSE(startedAt) << "the level started under the advert";
                // Both are dismissed whichever is showing; without a stored completion the call
                // does nothing more.
                admob.Dismiss();
                yandex.Dismiss();
            }
            // An advert ready at 3 s must have filled the bar by 4 s; the extra 0.02 s allows for
            // one frame. The 8 s case is left out because its bar has already ended at 7.5 s.
            if (c.admobReadyAt >= 0 && c.admobReadyAt < 7.5 && Time::timeAsDouble > c.admobReadyAt + 1.0 + 0.02)
                EXPECT_FLOAT_EQ(popup->progress(), 1) << "at " << Time::timeAsDouble;
        }
        ASSERT_TRUE(startedAt) << "the level never started";
        // The 0.05 s tolerance is three frames, covering the frame stepped before StartGame and
        // the granularity of the steps.
        EXPECT_NEAR(*startedAt, c.startAt, 0.05);
        EXPECT_EQ(admob.shows, c.admobShows);
        EXPECT_EQ(yandex.shows, c.yandexShows);
        if (c.failAfterShow) {
            EXPECT_TRUE(analytics.appOpen.empty()) << "a failed show is not reported as shown";
        } else if (c.admobShows + c.yandexShows > 0) {
            // The third network's advert waits for the full bar, so it shows at 7.5 s though ready
            // at 2 s; the second network's, ready at 3 s, shows at 3 + 1 = 4 s.
            double expectShow = c.yandexServes ? 7.5 : c.admobReadyAt + 1;
            EXPECT_NEAR(shownAt, expectShow, 0.05);
            EXPECT_EQ(analytics.appOpen, (std::vector<std::string>{std::string(c.yandexServes ? "yandex" : "admob") + " loading"}));
        } else {
            EXPECT_TRUE(analytics.appOpen.empty());
        }
        EXPECT_TRUE(loading->loadComplete);
        EXPECT_FALSE(screen->activeSelf()) << "the loading screen closes";
    }
}

TEST_F(AppOpenTest, BarEndsBothSidesOfTheLoadingTime) {
    BuildLoading();
    Step();
    StartGame();
    // LOADING_TIME is not set in this test, so these times rely on its default being 7.5 s. One
    // frame before it nothing may have started; one frame after it the level must have.
    StepTo(7.5 - 1.0 / 60);
    EXPECT_FALSE(startedAt);
    EXPECT_LT(popup->progress(), 1);
    StepTo(7.5 + 1.0 / 60);
    ASSERT_TRUE(startedAt);
    EXPECT_FLOAT_EQ(popup->progress(), 1);
    EXPECT_TRUE(popup->loadFinished);
    EXPECT_EQ(popup->loadingText->text(), "");
    EXPECT_TRUE(popup->playButton->interactable());
    // Tap to play on the full bar: the game has started already and is not started again.
    popup->OnClickTapToPlay();
    EXPECT_EQ(starts, 1);
    StepTo(9);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(popup->slider->gameObject->activeSelf()) << "the bar fades out and hides";
}

TEST_F(AppOpenTest, ReturningFromTheBackgroundShowsAnAppOpenAdvertAfterMoreThanFiveSeconds) {
    struct Case {
        const char* name;
        double away;
        bool yandexServes, admobReady, yandexReady, showOnReturn, mediationShowing, loaded;
        int admobShows, yandexShows;
        const char* logged;  // a line the return must log, or null
    } cases[] = {
        {"exactly 5 s away: nothing", 5.0, false, true, false, true, false, true, 0, 0, nullptr},
        {"5.1 s away: the second network's advert", 5.1, false, true, false, true, false, true, 1, 0, nullptr},
        {"6 s away, third network serving", 6, true, true, true, true, false, true, 0, 1, nullptr},
        {"third network serving but empty: no fallback to the second", 6, true, true, false, true, false, true, 0, 0, nullptr},
        {"no advert ready: nothing", 6, false, false, false, true, false, true, 0, 0, nullptr},
        {"switched off remotely: nothing", 6, false, true, false, false, false, true, 0, 0, nullptr},
        {"a mediation full-screen advert caused the change: ignored", 6, false, true, false, true, true, true, 0, 0, nullptr},
        {"start-up sequence not finished (loading skipped)", 6, false, true, false, true, false, false, 0, 0,
         "Dont show app open on loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        admob = {};
        yandex = {};
        analytics.appOpen.clear();
        SetUp();
        remote.values.YANDEX_AOA_ENABLED = c.yandexServes;
        remote.values.SHOW_APP_OPEN_BACKGROUND = c.showOnReturn;
        BuildLoading(c.loaded);
        Step();
        StartGame();
        StepTo(8);
        // Stops the test if the start-up did not end as the case assumes, since the results below
        // would then mean something else.
        ASSERT_EQ(loading->loadComplete, c.loaded);
        admob.available = c.admobReady;  // after the start-up, which would have shown them
        yandex.available = c.yandexReady;
        BuildBackgroundFlow();
        GameObject* inter = GameObject::Create("Intertistial");
        flow->intertistial = inter->AddComponent<IronsourceIntertistial>();
        flow->intertistial->isShowingAds = c.mediationShowing;
        flow->rewarded = inter->AddComponent<IronsourceReward>();
        Step();
        // Created after the start-up, so only lines logged by the return are counted.
        LogCapture log;
        Away(c.away);
        // Gives a show put off to the next frame the chance to appear, so the cases expecting
        // nothing would catch it.
        Step();
        EXPECT_EQ(admob.shows, c.admobShows);
        EXPECT_EQ(yandex.shows, c.yandexShows);
        std::vector<std::string> reports;
        // No case expects both networks to show, so the order of these two lines does not matter.
        if (c.admobShows) reports.push_back("admob background_resume");
        if (c.yandexShows) reports.push_back("yandex background_resume");
        EXPECT_EQ(analytics.appOpen, reports);
        if (c.logged) EXPECT_EQ(log.Count(c.logged), 1);
    }
}

TEST_F(AppOpenTest, TheTimeAwayIsCountedFromTheLastBackgroundAndARewardedAdvertNeverTriggersOne) {
    BuildLoading();
    Step();
    StartGame();
    StepTo(8);
    admob.available = true;
    BuildBackgroundFlow();
    GameObject* inter = GameObject::Create("Intertistial");
    flow->intertistial = inter->AddComponent<IronsourceIntertistial>();
    flow->rewarded = inter->AddComponent<IronsourceReward>();
    Step();
    Away(3);
    EXPECT_EQ(admob.shows, 0);
    // A long while in front, then a short trip away: still too short.
    wall += std::chrono::seconds(60);
    // Counted from the first trip this would be 60 + 4 = 64 s or more and an advert would show;
    // counted from the latest background it is 4 s.
    Away(4);
    EXPECT_EQ(admob.shows, 0);
    // The rewarded advert's own trip to the background and back is not a return.
    flow->rewarded->isShowingAds = true;
    Away(30);
    EXPECT_EQ(admob.shows, 0);
    flow->rewarded->isShowingAds = false;
    // With the flag cleared, the same flow shows again, so the 30 s trip was ignored because of
    // the flag. No frame is stepped before the check: the show has to happen within the return
    // itself.
    Away(5.1);
    EXPECT_EQ(admob.shows, 1);
}

}  // namespace
