// Every advert request's callback, in every outcome the network can give: how often it runs (an
// interstitial's exactly once, a rewarded one's only when the reward is earned), when, and that it
// runs on the main thread although the network raises its events on its own thread. Also the
// rewarded failure panels and the adapters' own rules for a show that finds nothing loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ads/AdsFixture.h"

using nlohmann::json;
using namespace adstest;

namespace {
// One frame of game time at 60 frames a second. Timing checks allow this much slack because a
// change can be seen only once a frame has been stepped.
constexpr double FRAME = 1.0 / 60.0;

// Both suites share these values, and each test's switch decides what one means for its format.
// ClosedEarly is a touch on the ad break for an interstitial, but a close 2 s into the 5 s
// countdown for a rewarded advert.
enum class Outcome { ShownAndClosed, FailedToShow, NotLoaded, ClosedEarly, NetworkLostMidAdvert };

// Settings carry what the network must be told before start-up. Cases with an empty object boot
// alike and differ through what the test body does once the advert is asked for.
struct OutcomeCase {
    const char* name;
    Outcome outcome;
    json settings;
};
// gtest finds this overload by argument-dependent lookup, so a failing case is reported by its
// name instead of as a dump of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// Wraps one format's values in the nesting Boot takes: Mediation("rewarded", {{"fill", 0.0}})
// gives {"networks": {"mediation": {"rewarded": {"fill": 0.0}}}}.
json Mediation(const char* format, json values) { return {{"networks", {{"mediation", {{format, values}}}}}}; }

// The names become test name suffixes, so they must be unique within the table and made of letters
// and digits.
const OutcomeCase INTERSTITIAL_CASES[] = {
    {"ShownAndClosed", Outcome::ShownAndClosed, json::object()},
    {"FailedToShow", Outcome::FailedToShow, Mediation("interstitial", {{"failShows", 1}})},
    {"NotLoaded", Outcome::NotLoaded, Mediation("interstitial", {{"fill", 0.0}})},
    {"ClosedEarly", Outcome::ClosedEarly, json::object()},
    {"NetworkLostMidAdvert", Outcome::NetworkLostMidAdvert, json::object()},
};

class InterstitialCallback : public AdsTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The switch brings about one outcome and checks what is special to it. The checks after it hold
// for every outcome, so a new case has to end with its advert gone.
TEST_P(InterstitialCallback, RunsExactlyOnceOnTheMainThread) {
    const OutcomeCase& c = GetParam();
    Boot(c.settings, {}, false, c.outcome != Outcome::NotLoaded);
    ASSERT_FALSE(HasFatalFailure());
    GameSystem::userdata->level = 3;
    // Level 3 at 100 s clears the level, session and capping rules. A request refused by one of
    // them would call back at once and never reach the outcome under test.
    AdvanceTo(100);
    int runs = 0;
    // Thread ids are collected and compared at the end, so the callback itself asserts nothing and
    // a second run would leave a second entry.
    std::vector<std::thread::id> threads;
    log.Clear();
    ads->ShowIntertistial([&] { ++runs, threads.push_back(std::this_thread::get_id()); }, "restart_level");
    ASSERT_TRUE(adbreakObject->activeSelf()) << "past the pacing checks";
    EXPECT_EQ(runs, 0);

    switch (c.outcome) {
        case Outcome::ShownAndClosed:
            // Thirty frames are 0.5 s, well over the 0.2 s ad break that comes before the advert.
            ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30));
            Step(120);
            EXPECT_EQ(runs, 0) << "not while the advert is on screen";
            ASSERT_TRUE(TapAdvertClose());
            break;
        // Twenty frames are about 0.33 s, so the ad break has ended and the show has been tried.
        // Nothing is tapped here: the callback counted after the switch has to come from the
        // failure itself.
        case Outcome::FailedToShow:
            Step(20);
            EXPECT_FALSE(AdvertOnScreen());
            EXPECT_TRUE(log.Contains("show inter ads failed"));
            break;
        case Outcome::NotLoaded: {
            // Game time moves only with the steps, so this is still the moment of the request.
            double asked = Time::timeAsDouble;
            ASSERT_TRUE(StepUntil([&] { return runs > 0; }, 30));
            EXPECT_NEAR(Time::timeAsDouble - asked, 0.2, FRAME + 1e-6) << "after the ad break";
            EXPECT_TRUE(log.Contains("show inter, success = False"));
            EXPECT_EQ(calls.Count("track inter_fail"), 1);
            EXPECT_EQ(ads->lastShowIntertistial, 0.0f) << "a failed request holds nothing back";
            EXPECT_EQ(GameSystem::userdata->totalIntertistial, 0);
            break;
        }
        // The touch hides the ad break panel but neither cancels the advert nor counts as its end,
        // so the callback still has to wait for the close.
        case Outcome::ClosedEarly: {
            PointerEventData e;
            adbreakObject->GetComponent<PopupAdbreak>()->OnPointerDown(e);  // a touch during the ad break
            EXPECT_FALSE(adbreakObject->activeSelf());
            EXPECT_EQ(runs, 0);
            ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30)) << "the advert still comes";
            ASSERT_TRUE(TapAdvertClose()) << "and is closed the frame it opened";
            break;
        }
        // Losing the network must neither end the advert on screen nor run its callback. The close
        // button still does that while offline.
        case Outcome::NetworkLostMidAdvert:
            ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30));
            Step(30);
            Configure({{"reachable", false}});
            Step(120);
            EXPECT_EQ(runs, 0);
            ASSERT_TRUE(TapAdvertClose());
            break;
    }
    // Five more seconds give a repeated callback time to arrive and be counted.
    Step(300);
    EXPECT_EQ(runs, 1);
    // Comparing with a list of that many main thread ids checks the number of entries and each
    // thread in one go.
    EXPECT_EQ(threads, std::vector<std::thread::id>(size_t(runs), mainThread));
    // Gives the thread check its meaning: were the network's events raised on the main thread, the
    // line above would pass without any hand-over between threads.
    EXPECT_NE(mainThread, SdkThreadId());
    EXPECT_FALSE(adbreakObject->activeSelf());
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_FALSE(IronsourceManager::intertistial()->IsShowingAds());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, InterstitialCallback, ::testing::ValuesIn(INTERSTITIAL_CASES),
                         [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

// The first case reuses ShownAndClosed, where closing follows the reward. The callback hangs on
// the reward here, not on the close.
const OutcomeCase REWARDED_CASES[] = {
    {"WatchedToTheReward", Outcome::ShownAndClosed, json::object()},
    {"FailedToShow", Outcome::FailedToShow, Mediation("rewarded", {{"failShows", 1}})},
    {"NotLoaded", Outcome::NotLoaded, Mediation("rewarded", {{"fill", 0.0}})},
    {"ClosedEarly", Outcome::ClosedEarly, json::object()},
    {"NetworkLostMidAdvert", Outcome::NetworkLostMidAdvert, json::object()},
};

class RewardedCallback : public AdsTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The callback must run once in the two outcomes where the countdown runs out and not at all in
// the others, so expected stays 0 unless a case raises it.
TEST_P(RewardedCallback, RunsOnceOnTheMainThreadOnlyWhenTheRewardIsEarned) {
    const OutcomeCase& c = GetParam();
    Boot(c.settings, {}, false, c.outcome != Outcome::NotLoaded);
    ASSERT_FALSE(HasFatalFailure());
    AdvanceTo(10);
    int runs = 0;
    std::vector<std::thread::id> threads;
    // Taken before the show, so the early close case can tell the load that follows the close from
    // those made at start-up.
    int loadsBefore = Fullscreen("rewarded")["counters"]["loads"];
    bool started = ads->ShowRewardedAds([&] { ++runs, threads.push_back(std::this_thread::get_id()); }, "default");
    // True means that a show was started, not that it will pay: FailedToShow also returns true,
    // and its failure comes later.
    EXPECT_EQ(started, c.outcome != Outcome::NotLoaded);
    EXPECT_EQ(runs, 0);
    int expected = 0;

    switch (c.outcome) {
        // 290 frames are about 4.83 s, just short of the countdown. The next 30 frames carry it
        // past 5 s, and the reward arrives while the advert is still open.
        case Outcome::ShownAndClosed:
            Step(60 * 5 - 10);
            EXPECT_EQ(runs, 0) << "the countdown runs 5 s";
            ASSERT_TRUE(StepUntil([&] { return runs > 0; }, 30));
            ASSERT_TRUE(TapAdvertClose());
            expected = 1;
            break;
        case Outcome::FailedToShow:
        case Outcome::NotLoaded:
            Step(20);
            EXPECT_FALSE(AdvertOnScreen());
            break;
        // Closed after 120 of the 300 countdown frames, so no reward is due. Two more frames let
        // the close event reach the adapter, which stops showing and asks for the next advert.
        case Outcome::ClosedEarly:
            Step(120);
            ASSERT_TRUE(TapAdvertClose());
            Step(2);
            EXPECT_FALSE(IronsourceManager::rewarded()->IsShowingAds());
            EXPECT_EQ(Fullscreen("rewarded")["counters"]["loads"], loadsBefore + 1) << "a new load is asked for";
            break;
        // Two seconds of the countdown are gone when the network drops. The remaining 3 s fit in
        // the 4 s limit, so the countdown has to go on offline.
        case Outcome::NetworkLostMidAdvert:
            Step(120);
            Configure({{"reachable", false}});
            ASSERT_TRUE(StepUntil([&] { return runs > 0; }, 60 * 4)) << "the advert on screen still pays";
            ASSERT_TRUE(TapAdvertClose());
            expected = 1;
            break;
    }
    // Eight seconds outlast a whole countdown, so a reward still on its way after a failure or an
    // early close would show up here.
    Step(60 * 8);
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(threads, std::vector<std::thread::id>(size_t(runs), mainThread));
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_FALSE(IronsourceManager::rewarded()->IsShowingAds());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedCallback, ::testing::ValuesIn(REWARDED_CASES),
                         [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

// Two interstitial requests inside one ad break (nothing holds the second back when the capping
// interval is 0): the first is shown and calls back when it closes, the second finds nothing loaded
// and calls back at once.
TEST_F(AdsTest, SecondRequestDuringTheAdBreakLeavesTheFirstAdvertsCallbackToItsClose) {
    WriteFile(RemoteConfigStandIn::FILE_NAME, R"({"show_interstitial_ads_interval": 0})");
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    GameSystem::userdata->level = 3;
    AdvanceTo(100);
    std::vector<std::string> order;
    ads->ShowIntertistial([&] { order.push_back("first"); }, "replay");
    // Six frames are 0.1 s, halfway through the 0.2 s ad break, so the second request comes before
    // the first one's advert has opened.
    Step(6);
    ads->ShowIntertistial([&] { order.push_back("second"); }, "setting");
    ASSERT_TRUE(StepUntil([&] { return AdvertOnScreen(); }, 30));
    // The placement tells whose advert is on screen: "replay" belongs to the first request,
    // "setting" to the second.
    EXPECT_EQ(Fullscreen("interstitial")["placement"], "replay");
    Step(30);
    EXPECT_EQ(order, std::vector<std::string>{"second"}) << "the second found nothing to show";
    EXPECT_TRUE(AdvertOnScreen());
    ASSERT_TRUE(TapAdvertClose());
    Step(10);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"})) << "the first calls back when its advert closes";
    Step(120);
    EXPECT_EQ(order.size(), 2u);
    // Two requests but one advert shown: the total counts adverts, not requests.
    EXPECT_EQ(GameSystem::userdata->totalIntertistial, 1);
}

// A rewarded advert that cannot be shown explains why: no internet, or no advert at the moment.
TEST_F(AdsTest, RewardedFailurePanels) {
    // Each case names the panel that must open and the exact report that goes with it. Being
    // offline is reported as hasAds=false too, so the internet flag is what tells the two apart.
    struct Case {
        const char* name;
        json settings;
        const char* panel;
        const char* report;
    } cases[] = {
        {"unreachable", {{"reachable", false}}, "PanelNoWifi", "will_show_rewarded default internet=false hasAds=false"},
        {"nothing loaded", Mediation("rewarded", {{"fill", 0.0}}), "PanelNoAds",
         "will_show_rewarded default internet=true hasAds=false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass uses the world the fixture made. Later passes need a new one, since each
        // pass ends by destroying its own.
        if (!world) world = std::make_unique<World>("ads");
        Boot(c.settings, {}, false, false);
        ASSERT_FALSE(HasFatalFailure());
        AdvanceTo(10);
        int paid = 0;
        EXPECT_FALSE(ads->ShowRewardedAds([&] { ++paid; }, "default"));
        EXPECT_EQ(calls.Texts(), (std::vector<std::string>{c.report, "track reward_fail"}));
        GameObject* shown = noRewardGroup->transform->Find(c.panel)->gameObject;
        GameObject* other = noRewardGroup->transform->Find(std::string(c.panel) == "PanelNoWifi" ? "PanelNoAds" : "PanelNoWifi")->gameObject;
        EXPECT_TRUE(noRewardGroup->activeSelf());
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        // Two frames in, the growth has begun but is far from done, which shows that the panel is
        // animated rather than set to full size.
        Step(2);
        float early = shown->transform->localScale().x;
        EXPECT_GE(early, 0.5f);
        EXPECT_LT(early, 0.9f) << "grows in from half size";
        Step(30);
        EXPECT_FLOAT_EQ(shown->transform->localScale().x, 1.0f);

        ads->popupNoRewardManager->UnDisplayerPanel(shown);  // its OK button
        // Sixteen frames are about 0.27 s, inside the 0.3 s shrink, so the group must still be
        // active. Four more make about 0.33 s and pass its end.
        Step(16);
        EXPECT_LT(shown->transform->localScale().x, 1.0f);
        EXPECT_TRUE(noRewardGroup->activeSelf());
        Step(4);
        EXPECT_FALSE(noRewardGroup->activeSelf()) << "gone once it has shrunk, after 0.3 s";
        EXPECT_FALSE(shown->activeSelf());
        // Six seconds exceed the rewarded countdown, so a payment for a request that had shown
        // nothing would have come by now.
        Step(60 * 6);
        EXPECT_EQ(paid, 0);
        EXPECT_EQ(GameSystem::userdata->totalRewarded, 0);
        // World and services are both torn down so that the next case boots with its own settings.
        world.reset();
        Services::Shutdown();
    }
}

// The interstitial adapter asked to show with nothing loaded: the completion has run when ShowAds
// returns false, and shows within 2 s of a load ask for no second one.
TEST_F(AdsTest, InterstitialNotReadyCompletesBeforeReturningAndLoadsAtMostEveryTwoSeconds) {
    Boot(Mediation("interstitial", {{"fill", 0.0}}), {}, false, false);
    ASSERT_FALSE(HasFatalFailure());
    IronsourceIntertistial* inter = IronsourceManager::intertistial();
    ASSERT_NE(inter, nullptr);
    // Reads the counter afresh on each call, since a snapshot taken once would not see later
    // loads.
    auto loads = [&] { return Fullscreen("interstitial")["counters"]["loads"].get<int>(); };
    int initial = loads();
    EXPECT_EQ(initial, 1) << "the load at initialisation";
    // At 10 s a load is asked for. 11.5 is too soon, and 12 is exactly 2 s later, which is still
    // not enough. One frame on, the third load goes out. 13 is within 2 s of that, and 14.5 is
    // past it, giving the fourth.
    struct Attempt {
        double at;
        int loadsAfter;
    } attempts[] = {{10, 2}, {11.5, 2}, {12, 2}, {12 + FRAME, 3}, {13, 3}, {14.5, 4}};
    for (const Attempt& a : attempts) {
        AdvanceTo(a.at);
        SCOPED_TRACE("at " + std::to_string(Time::timeAsDouble));
        int runs = 0;
        EXPECT_FALSE(inter->ShowAds([&] { ++runs; }, "replay"));
        EXPECT_EQ(runs, 1) << "the completion ran before ShowAds returned";
        EXPECT_FALSE(inter->IsShowingAds());
        EXPECT_EQ(loads(), a.loadsAfter);
        // Two frames later the count must still be 1: the completion that ran inside ShowAds must
        // not be delivered again by the frame loop.
        Step(2);
        EXPECT_EQ(runs, 1);
    }
    // The attempts at 10, 12 + FRAME and 14.5 each asked for a load.
    EXPECT_EQ(log.Count("load intertisital"), 3);
}
}  // namespace

namespace {
// The watch-ads suggestion grows its board in each time it opens and shrinks it away on TurnOff.
TEST_F(AdsTest, SuggestionBoardGrowsInOnEveryOpeningAndShrinksAwayOnTurnOff) {
    GameObject* root = GameObject::Create("PopupSuggetWatchAds");
    // Kept inactive while the component is added and its fields are set, so the first opening is
    // the one made in the loop.
    root->SetActive(false);
    GameObject* board = GameObject::Create("SuggetBoard", root->transform);
    board->transform->SetLocalScale(Vector3(0));
    auto* popup = root->AddComponent<PopupSuggetWatchAds>();
    popup->suggetBoard = board->transform;
    popup->doSpeed = 0.3f;
    // The second pass starts from what TurnOff left behind, so it fails if the board does not grow
    // again after being closed once.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        root->SetActive(true);
        // Three frames are 0.05 s of the 0.3 s growth; with the 23 below they make about 0.43 s,
        // past its end.
        Step(3);
        float growing = board->transform->localScale().x;
        EXPECT_GT(growing, 0.05f);
        EXPECT_LT(growing, 0.9f) << "grows in from its closed size";
        Step(23);
        EXPECT_FLOAT_EQ(board->transform->localScale().x, 1.0f);
        popup->TurnOff();
        Step(20);
        EXPECT_FALSE(root->activeSelf());
        EXPECT_FLOAT_EQ(board->transform->localScale().x, 0.0f) << "shrunk back to where it started";
    }
}
}  // namespace

namespace {
// A second rewarded request while one rewarded advert is on screen cannot show, and must not take
// the reward of the advert the player is watching.
TEST_F(AdsTest, SecondRewardedRequestDuringARewardedAdvertLeavesItsRewardAlone) {
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    AdvanceTo(10);
    std::vector<std::string> paid;
    ASSERT_TRUE(ads->ShowRewardedAds([&] { paid.push_back("first"); }, "default"));
    // One second into the 5 s countdown, so the first reward is still owed when the second request
    // comes in.
    Step(60);
    EXPECT_FALSE(ads->ShowRewardedAds([&] { paid.push_back("second"); }, "default"));
    ASSERT_TRUE(StepUntil([&] { return !paid.empty(); }, 60 * 5)) << "the advert on screen still pays";
    ASSERT_TRUE(TapAdvertClose());
    Step(60 * 8);
    // Comparing the whole list catches a reward given to the wrong request as well as one paid
    // twice.
    EXPECT_EQ(paid, std::vector<std::string>{"first"});
    EXPECT_FALSE(IronsourceManager::rewarded()->IsShowingAds());
}
}  // namespace
