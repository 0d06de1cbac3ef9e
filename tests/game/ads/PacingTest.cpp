// The interstitial pacing of the advert manager over the real mediation stand-in: each request of a
// case is either refused with its line (its callback already run when ShowIntertistial returns) or
// goes through the ad break to a test advert that the test closes through its close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ads/AdsFixture.h"

using nlohmann::json;
using namespace adstest;

namespace {
// The refusal texts are compared for equality with the error lines logged, so a change of wording
// in the advert manager has to be made here too.
constexpr const char* SESSION = "inter fail: session time not enough";
constexpr const char* LEVEL = "inter fail: level < min level";
constexpr const char* TUTORIAL = "inter fail: show ads too soon, dont show after tutorial";
constexpr const char* CAPPING = "inter fail: time < inter capping";
constexpr const char* SHOW_ADS = "inter fail: show ads = false";
// A null refusal marks a request that must get through; the test branches on it.
constexpr const char* PASSES = nullptr;
constexpr double FRAME = 1.0 / 60.0;

// Times after a shown advert count from its start, not its close. With lastShowIntertistial at
// 90.2, {60 + 2 * FRAME, true, PASSES} asks at about 150.23 s.
struct Request {
    double at;        // game seconds; after the last interstitial started when `sinceShown`
    bool sinceShown;
    const char* refusal;  // PASSES: through the ad break to an advert
};

// The requests of a case run in order within one boot, so each meets the clock and the last shown
// time left by those before it. Adding or moving one can change what the later ones should expect.
struct PacingCase {
    const char* name;
    bool firstRun;
    int level;
    json remote;  // server values in remote_config.json; empty: none
    bool showAds;
    std::vector<Request> requests;
};
// Lets gtest print the case by name in its reports.
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

// Capping limits are tried two frames to either side, clear of rounding on the float clock. In the
// first case the last request, about 30 s after an advert, is still refused, so a first run keeps
// its 60 s interval after the second advert too. A minimum level of 3.9 acts as 3: level 2 is
// refused and level 3 passes. With showAds off, the request at 5 s gets that refusal and not the
// session one, which fixes the order of the checks.
const PacingCase CASES[] = {
    {"FirstRunWaitsNinetySecondsThenSixtyBetween", true, 1, json::object(), true,
     {{30, false, SESSION},
      {90 - FRAME, false, SESSION},
      {90, false, PASSES},
      {60 - 2 * FRAME, true, CAPPING},
      {60 + 2 * FRAME, true, PASSES},
      {30 + 2 * FRAME, true, CAPPING}}},
    {"FirstRunNoneBelowTheMinimumLevel", true, 0, json::object(), true, {{95, false, LEVEL}, {200, false, LEVEL}}},
    {"LaterRunsThirtySecondsBetween", false, 1, json::object(), true,
     {{90, false, PASSES}, {30 - 2 * FRAME, true, CAPPING}, {30 + 2 * FRAME, true, PASSES}}},
    {"LevelZeroTutorialRuleWithMinLevelZeroAndMinSessionTen", false, 0,
     {{"min_level_to_show_ads", 0}, {"min_session_seconds_to_show_ads", 10}}, true,
     {{5, false, SESSION}, {50, false, TUTORIAL}, {90 - FRAME, false, TUTORIAL}, {95, false, PASSES}}},
    {"MinimumLevelThreePointNineStillRefusesLevelTwo", false, 2, {{"min_level_to_show_ads", 3.9}}, true, {{95, false, LEVEL}}},
    {"MinimumLevelThreePointNineLetsLevelThreeThrough", false, 3, {{"min_level_to_show_ads", 3.9}}, true,
     {{95, false, PASSES}}},
    {"ShowAdsOffRefusesFirst", false, 5, json::object(), false, {{5, false, SHOW_ADS}, {200, false, SHOW_ADS}}},
};

class Pacing : public AdsTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(Pacing, EachRequestIsRefusedOrShownAsTheRulesSay) {
    const PacingCase& c = GetParam();
    // Written before Boot so that the values are there when the game starts. A case with an empty
    // object writes no file and runs on the defaults.
    if (!c.remote.empty()) WriteFile(RemoteConfigStandIn::FILE_NAME, c.remote.dump());
    Boot({}, {}, c.firstRun);
    ASSERT_FALSE(HasFatalFailure());
    // Confirms that the boot took the first run flag, on which the session and capping
    // expectations of the table depend.
    ASSERT_EQ(AdManagerIronsource::isFirstTimeUser, c.firstRun);
    EXPECT_TRUE(PlayerPrefs::HasKey(AdManagerIronsource::FIRST_TIME_USER_KEY)) << "the next run is not a first one";
    ads->showAds = c.showAds;
    GameSystem::userdata->level = c.level;
    int shown = 0;
    for (size_t i = 0; i < c.requests.size(); ++i) {
        const Request& r = c.requests[i];
        // lastShowIntertistial is read here, not when the table is built, because it moves with
        // every advert shown.
        AdvanceTo(r.sinceShown ? ads->lastShowIntertistial + r.at : r.at);
        SCOPED_TRACE("request " + std::to_string(i) + " at " + std::to_string(Time::time) + " s");
        // Cleared for each request, since the checks below compare whole lists and would trip over
        // lines from an earlier one.
        log.Clear();
        calls.Clear();
        int runs = 0;
        std::thread::id ranOn;
        ads->ShowIntertistial([&] { ++runs, ranOn = std::this_thread::get_id(); }, "replay");
        // A refusal ends here: callback run, one error line, no panel and no report. The 30 frames
        // outlast the ad break, so an advert started by mistake would have had time to call back
        // again.
        if (r.refusal) {
            EXPECT_EQ(runs, 1) << "a refused request calls back before ShowIntertistial returns";
            EXPECT_EQ(ErrorLines(log), std::vector<std::string>{r.refusal});
            EXPECT_FALSE(adbreakObject->activeSelf()) << "no ad break for a refusal";
            EXPECT_TRUE(calls.Texts().empty()) << "nothing reported for a refusal";
            Step(30);
            EXPECT_EQ(runs, 1) << "and never again";
            continue;
        }
        EXPECT_EQ(runs, 0) << "a request that passed waits for its advert";
        EXPECT_TRUE(ErrorLines(log).empty());
        EXPECT_TRUE(adbreakObject->activeSelf()) << "the ad break is up at once";
        // These two reports go out with the request, before it is known whether the advert will
        // show.
        EXPECT_EQ(calls.Texts(), (std::vector<std::string>{"will_show_inter replay internet=true hasAds=true",
                                                             "last_placement replay"}));
        double asked = Time::timeAsDouble;
        ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30));
        EXPECT_NEAR(Time::timeAsDouble - asked, 0.2, FRAME + 1e-6) << "0.2 s of ad break before the advert";
        EXPECT_EQ(Fullscreen("interstitial")["placement"], "replay");
        EXPECT_TRUE(log.Contains("show inter, success = True"));
        // The capping clock is set when the advert appears, so time spent watching it counts
        // towards the next interval.
        EXPECT_FLOAT_EQ(ads->lastShowIntertistial, Time::time);
        EXPECT_EQ(runs, 0);
        Step(60);
        EXPECT_EQ(runs, 0) << "the advert is still on screen";
        ASSERT_TRUE(TapAdvertClose());
        // The close is raised on the network's thread and handed to the main one, so the callback
        // may take a few frames to come.
        ASSERT_TRUE(StepUntil([&] { return runs > 0; }, 10));
        Step(10);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, mainThread);
        EXPECT_FALSE(adbreakObject->activeSelf()) << "the ad break goes with the advert";
        // Raised only for requests that got through, so refusals in between must leave the saved
        // total alone.
        EXPECT_EQ(GameSystem::userdata->totalIntertistial, ++shown);
        std::vector<std::string> reported = calls.Texts();
        // Skips the two reports already checked. The rest must come in this order, with the total
        // updated before the success is tracked.
        std::vector<std::string> tail(reported.begin() + 2, reported.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"inter_recorded ironsource replay",
                                                  "total_inter " + std::to_string(shown), "track inter_success"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Pacing, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PacingCase>& p) { return std::string(p.param.name); });

// After a rewarded advert at T the next interstitial waits 1.5 intervals: refused at T + 44 s,
// through at T + 45 s.
TEST_F(AdsTest, RewardedAdvertPushesTheNextInterstitialToOneAndAHalfIntervals) {
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    GameSystem::userdata->level = 3;
    const double T = 100;  // whole seconds: exact on the float game clock
    AdvanceTo(T);
    int paid = 0;
    ASSERT_TRUE(ads->ShowRewardedAds([&] { ++paid; }, "default"));
    // The extra half interval is made by setting the last shown time ahead: 100 + 15 = 115, and
    // the usual 30 s from there end at 145, which is T + 45.
    EXPECT_FLOAT_EQ(ads->lastShowIntertistial, float(T + 15));
    ASSERT_TRUE(StepUntil([&] { return paid == 1; }, 60 * 6));
    ASSERT_TRUE(TapAdvertClose());

    // At 144 s only 29 s have passed since 115, so the capping check refuses.
    AdvanceTo(T + 44);
    log.Clear();
    int runs = 0;
    ads->ShowIntertistial([&] { ++runs; }, "select_level");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{CAPPING});

    // At 145 s exactly 30 s have passed, which is enough: the check refuses only what is below the
    // interval.
    AdvanceTo(T + 45);
    log.Clear();
    ads->ShowIntertistial([&] { ++runs; }, "select_level");
    EXPECT_EQ(runs, 1) << "passed the capping check: the callback waits for the advert";
    EXPECT_TRUE(ErrorLines(log).empty());
    EXPECT_TRUE(adbreakObject->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30));
    ASSERT_TRUE(TapAdvertClose());
    // The count reaches 2 because the refused request ran the same callback once before.
    ASSERT_TRUE(StepUntil([&] { return runs == 2; }, 10));
}

// ShowAds(id): the placement is the id's entry of the list, "default" beyond it; the id's reward
// action runs once the advert has paid.
TEST_F(AdsTest, ShowAdsPlacementByIdAndTheIdsRewardActionOnReward) {
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    // Ids 0 and 1 have entries in the placement list and 5 lies beyond it. The reward action still
    // gets the id as passed, so id 5 reports "reward 5" although its placement is "default".
    struct Case {
        int id;
        const char* placement;
    } cases[] = {{0, "hint"}, {1, "auto_draw"}, {5, "default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        // The previous pass used up its advert, so the next one has to be loaded before
        // hasAds=true can be expected.
        ASSERT_TRUE(StepUntil([&] { return Sdk().IsRewardedVideoAvailable(); }));
        calls.Clear();
        ads->ShowAds(c.id);
        std::string p = c.placement;
        // All four reports are in before a frame is stepped, so the total and reward_success
        // record the start of the advert, not the payment.
        EXPECT_EQ(calls.Texts(), (std::vector<std::string>{"will_show_rewarded " + p + " internet=true hasAds=true",
                                                             "rewarded_recorded ironsource " + p, "total_rewarded " +
                                                             std::to_string(GameSystem::userdata->totalRewarded),
                                                             "track reward_success"}));
        std::string reward = "reward " + std::to_string(c.id);
        // 270 frames are 4.5 s of the 5 s countdown; the 60 frames allowed next reach past its
        // end.
        Step(60 * 5 - 30);
        EXPECT_EQ(calls.Count(reward), 0) << "not before the countdown ran out";
        ASSERT_TRUE(StepUntil([&] { return calls.Count(reward) > 0; }, 60));
        ASSERT_TRUE(TapAdvertClose());
        Step(10);
        EXPECT_EQ(calls.Count(reward), 1);
        EXPECT_TRUE(calls.AllOn(mainThread));
    }
    EXPECT_EQ(GameSystem::userdata->totalRewarded, 3);
}

// showAds off: interstitials are refused, a rewarded request pays at once and returns true, and
// nothing is counted, saved or reported.
TEST_F(AdsTest, ShowAdsOffPaysRewardedAtOnceAndCountsNothing) {
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    ads->showAds = false;
    GameSystem::userdata->level = 5;
    AdvanceTo(200);
    calls.Clear();
    log.Clear();
    int paid = 0;
    EXPECT_TRUE(ads->ShowRewardedAds([&] { ++paid; }, "default"));
    EXPECT_EQ(paid, 1) << "paid before ShowRewardedAds returned";
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{"reward fail: show ads = false"});
    // The same shortcut through ShowAds: the id's action runs at once, and the full list shows
    // that no placement or total was reported beside it.
    ads->ShowAds(1);
    EXPECT_EQ(calls.Texts(), std::vector<std::string>{"reward 1"}) << "the reward action ran, nothing was reported";
    int closed = 0;
    ads->ShowIntertistial([&] { ++closed; }, "replay");
    EXPECT_EQ(closed, 1);
    // One second is longer than the ad break, so an advert started by any of the three requests
    // would be on screen by now.
    Step(60);
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_EQ(Fullscreen("rewarded")["counters"]["shown"], 0);
    EXPECT_EQ(GameSystem::userdata->totalRewarded, 0);
    EXPECT_EQ(GameSystem::userdata->totalIntertistial, 0);
    // The absence of the file shows that no save took place, which zero totals alone would not
    // prove.
    EXPECT_FALSE(std::filesystem::exists(dir + "/user_data")) << "nothing changed, nothing saved";
    EXPECT_EQ(paid, 1);
}

// The no-internet popup follows reachability from the next frame on, unless playing offline is
// allowed or the loading screen is up.
TEST_F(AdsTest, NoInternetPopupShowsOnTheNextFrameAndHidesWhenOnlineAgain) {
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    Configure({{"reachable", false}});
    EXPECT_FALSE(noInternet->activeSelf()) << "InternetCheck looks once a frame";
    Step();
    EXPECT_TRUE(noInternet->activeSelf());
    // Half a second offline: the popup must stay up, not flicker with each check.
    Step(30);
    EXPECT_TRUE(noInternet->activeSelf());
    Configure({{"reachable", true}});
    Step();
    EXPECT_FALSE(noInternet->activeSelf());

    // The loading screen goes up before the network is lost, so there is no frame in which the
    // popup would be allowed to open.
    loading->SetActive(true);
    Configure({{"reachable", false}});
    Step(5);
    EXPECT_FALSE(noInternet->activeSelf()) << "not over the loading screen";
    // Reachability has not changed since, so the popup has to come from the check made every frame
    // and not from a change of state.
    loading->SetActive(false);
    Step();
    EXPECT_TRUE(noInternet->activeSelf()) << "once the loading screen has gone";
    Configure({{"reachable", true}});
    Step();
    EXPECT_FALSE(noInternet->activeSelf());
}

TEST_F(AdsTest, NoInternetPopupNeverShowsWhenPlayingOfflineIsAllowed) {
    WriteFile(RemoteConfigStandIn::FILE_NAME, R"({"allow_play_no_internet": true})");
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    // Makes sure the server value arrived; otherwise a popup below would say nothing about the
    // rule.
    ASSERT_TRUE(remote->ALLOW_PLAY_NO_INTERET());
    Configure({{"reachable", false}});
    // One frame is enough for the popup to open when offline play is not allowed, so 30 without it
    // show that it is held back and not merely late.
    Step(30);
    EXPECT_FALSE(noInternet->activeSelf());
}
}  // namespace
