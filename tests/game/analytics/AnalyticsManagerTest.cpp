// The analytics facade and the attribution reports against the real stand-ins: the complete
// vocabulary with its wire conventions, the readiness gate (and what happens to events before
// it), the screens and buttons heard as game events, the mediation impression's reports from the
// network's own thread, and the second network's paid value in single precision.
#include <thread>

#include "engine/services/AdTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/IronsourceManager.h"
#include "game/analytics/AdjustLog.h"
#include "game/analytics/LogButtonClickFirebase.h"
#include "game/core/GameEvents.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

// The sample impression behind both reports. The texts for unit, instance and placement differ, so
// a mix-up shows: analytics sends the instance name as ad_format, and the placement appears only
// in the attribution line.
ImpressionData Impression() {
    ImpressionData d;
    d.format = AdFormat::Interstitial;
    d.adNetwork = "ironsource";
    d.adUnit = "interstitial";
    d.instanceName = "standin-interstitial";
    d.placement = "next_level";
    d.revenue = 0.012;
    return d;
}

// The calls are made in table order and the log is then read once, so event i belongs to case i.
// The user properties and the attribution events are checked afterwards in the same run.
TEST_F(AnalyticsTest, EveryMethodSendsItsEventWithItsParametersTypedAndInOrder) {
    Run();
    UntilReady();
    struct Case {
        std::function<void(AnalyticsManager&)> call;
        const char* line;  // the event and its parameters as written, the time left out
    } cases[] = {
        {[](auto& a) { a.LogLevelStart(4, false); }, R"({"event":"level_start","params":{"level":4,"restart":"False"}})"},
        {[](auto& a) { a.LogLevelStart(4, true); }, R"({"event":"level_start","params":{"level":4,"restart":"True"}})"},
        {[](auto& a) { a.LogLevelPassed(4, 41.25f); }, R"({"event":"level_passed","params":{"level":4,"time_spent":41.25}})"},
        {[](auto& a) { a.LogLevelFailed(2, 3.0f); }, R"({"event":"level_failed","params":{"level":2,"time_spent":3.0}})"},
        {[](auto& a) { a.LogWillShowInterstitial(true, "next_level", false); },
         R"({"event":"will_show_interstitial","params":{"internet_available":"True","placement":"next_level","has_ads":"False"}})"},
        {[](auto& a) { a.LogWillShowRewarded(false, "hint", true); },
         R"({"event":"will_show_rewarded","params":{"internet_available":"False","placement":"hint","has_ads":"True"}})"},
        {[](auto& a) { a.LogUIAppear("game", "popup_win"); }, R"({"event":"ui_appear","params":{"screen_name":"game","name":"popup_win"}})"},
        {[](auto& a) { a.LogButtonClick("game", "button_skip_fly_map"); },
         R"({"event":"button_click","params":{"screen_name":"game","name":"button_skip_fly_map"}})"},
        {[](auto& a) { a.LogAdsAppOpenRecorded("yandex", "loading"); },
         R"({"event":"aoa_show_success","params":{"ad_platform":"yandex","placement":"loading"}})"},
        {[](auto& a) { a.LogAdsBannerRecorded("ironsource", "bottom"); },
         R"({"event":"banner_show_success","params":{"ad_platform":"ironsource","placement":"bottom"}})"},
        {[](auto& a) { a.LogAdsCollapsibleBannerRecorded("admob", "bottom"); },
         R"({"event":"collap_banner_show_success","params":{"ad_platform":"admob","placement":"bottom"}})"},
        {[](auto& a) { a.LogAdsIntertistialRecorded("ironsource", "next_level"); },
         R"({"event":"inter_show_success","params":{"ad_platform":"ironsource","placement":"next_level"}})"},
        {[](auto& a) { a.LogAdsRewardedRecorded("ironsource", "hint"); },
         R"({"event":"rewarded_show_success","params":{"ad_platform":"ironsource","placement":"hint"}})"},
        {[](auto& a) { a.LogCollapsibleBannerImpression(); },
         R"({"event":"collap_banner_show_success","params":{"ad_platform":"admob","placement":"default"}})"},
    };
    for (auto& c : cases) c.call(*analytics);
    std::vector<ordered_json> events = Events();
    // Fatal on purpose, because the loop below uses the event's index to reach into the table.
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_TRUE(events[i]["time"].is_number_float());
        // The time varies, so only its type is checked before it is removed. The rest is compared
        // as text, which pins parameter order and number form: 3.0f must be written as 3.0, and a
        // bool as the text "True" or "False".
        events[i].erase("time");
        EXPECT_EQ(events[i].dump(), cases[i].line);
    }

    analytics->SetUserLevelMax(12);
    analytics->SetUserLastLevel(11);
    analytics->SetUserLastPlacement("next_level");
    analytics->SetUserTotalInterstitialAds(3);
    analytics->SetUserTotalRewardedAds(0);
    Services::FlushAnalytics();
    // Parsing and dumping again drops any difference in white space while ordered_json keeps the
    // members in the order they were written.
    EXPECT_EQ(ordered_json::parse(Read(AnalyticsStandIn::PROPERTIES_FILE)).dump(),
              R"({"level_max":"12","last_level":"11","last_placement":"next_level","total_interstitial_ads":"3","total_rewarded_ads":"0"})")
        << "user properties are texts, integers as decimal text";

    analytics->OnStartLevel();
    analytics->OnPassLevel();
    analytics->OnFailLevel();
    std::vector<std::string> tokens;
    // The attribution log is read from its start, so finding exactly these three tokens also shows
    // that the facade calls above sent nothing to attribution.
    for (auto& a : Attribution()) tokens.push_back(a["event"]);
    EXPECT_EQ(tokens, (std::vector<std::string>{AdjustLog::LevelStartToken, AdjustLog::LevelPassToken, AdjustLog::LevelFailToken}));
    // The line above ties each method to its constant; this one pins the constants themselves, so
    // an edited token fails here even though the methods still agree with it.
    EXPECT_EQ(tokens, (std::vector<std::string>{"kb71mz", "w8h3c6", "p9e55e"}));
}

// Makes four kinds of call before the first frame and then looks at which of them left a trace:
// the gated event and the user property leave none, the collapsible banner and the attribution
// event each leave one.
TEST_F(AnalyticsTest, NothingIsSentBeforeTheCheckPassesAndWhatCameBeforeIsLost) {
    Run();
    EXPECT_FALSE(FirebaseManager::isReady) << "the check answers at the first tick at the earliest";
    analytics->LogLevelStart(0, false);
    analytics->OnStartLevel();
    analytics->SetUserLevelMax(1);
    analytics->LogCollapsibleBannerImpression();
    UntilReady();
    analytics->LogLevelStart(1, false);
    // Two events remain, in call order: the banner report from before readiness, then level_start
    // for level 1. The early one for level 0 would have shown up as a third.
    std::vector<ordered_json> events = Events();
    ASSERT_EQ(events.size(), 2u) << "the early level_start is dropped, not queued";
    EXPECT_EQ(events[0]["params"]["placement"], "default") << "the collapsible banner's own report is not gated";
    EXPECT_EQ(events[1]["params"]["level"], 1);
    EXPECT_EQ(Attribution().size(), 1u) << "attribution is not gated";
    // The one property was set before readiness and none is set afterwards, so a missing file
    // means that the early value was not kept for later.
    EXPECT_FALSE(std::filesystem::exists(PathOf(AnalyticsStandIn::PROPERTIES_FILE)));
}

// A services file that reports the dependencies as missing makes the check fail. The test then
// uses the facade, the tracker and the impression callback, and looks at which log each call
// reached.
TEST_F(AnalyticsTest, AFailedCheckKeepsAnalyticsSilentForTheRunButNotAttribution) {
    Run(true, {{"analytics", {{"dependencies", "missing"}}}});
    // Well beyond the 10 frames that UntilReady allows, so readiness is refused here and not
    // merely late.
    Frames(30);
    EXPECT_FALSE(FirebaseManager::isReady);
    EXPECT_EQ(Logged("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    analytics->LogLevelStart(0, false);
    analytics->LogAdsRewardedRecorded("ironsource", "hint");
    analytics->SetUserTotalRewardedAds(1);
    analytics->LogCollapsibleBannerImpression();
    analytics->OnStartLevel();
    analytics->OnAdRevenuePaidEventAdmob(2500, "USD");
    Fathomline::LogEvent(FathomlineEvent::reward_success);
    IronsourceManager::onImpression(Impression());
    // 1500 frames at 60 a second are 25 s of game clock, past the 20 s mark of the periodic save.
    Frames(60 * 25);  // past the tracker's first periodic save, which never comes
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"collap_banner_show_success"}));
    std::vector<ordered_json> a = Attribution();
    // The level start, the second network's paid value and the impression, in call order. The
    // tracker's reward event adds no line here.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0]["event"], "kb71mz");
    EXPECT_EQ(a[1]["adRevenue"], "admob_sdk");
    EXPECT_EQ(a[2]["adRevenue"], "ironsource_sdk");
    // The file is there to read because the tracker saves a new record as soon as it makes one,
    // before readiness matters.
    EXPECT_EQ(TrackerFile()["revenue"]["rewardSuccess"], 0) << "the tracker counts nothing without analytics";
    EXPECT_EQ(TrackerFile()["sessionCount"], 0) << "and never starts tracking";
}

// Raises the two game events directly and then a real button click, and expects the facade to turn
// each into one analytics event. The screen_name "game" is the name Run gives the world.
TEST_F(AnalyticsTest, ScreensAndButtonsArriveAsGameEventsWithTheActiveScenesName) {
    Run();
    UntilReady();
    GameEvents::screenShown.Invoke("popup_congratulation");
    GameEvents::buttonClicked.Invoke("button_new_country_play");
    GameObject* b = CreateUiObject("BtnSomething");
    // Built while inactive so that the name is set and the Button is present before the component
    // wakes.
    b->SetActive(false);
    auto* button = b->AddComponent<Button>();
    b->AddComponent<LogButtonClickFirebase>()->buttonName = "button_something";
    b->SetActive(true);
    // Only buttonName was assigned, so the component must have found the Button on its own object.
    EXPECT_EQ(b->GetComponent<LogButtonClickFirebase>()->button, button);
    button->onClick.Invoke();
    std::vector<std::string> lines;
    for (auto& e : Events()) {
        e.erase("time");
        lines.push_back(e.dump());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"event":"ui_appear","params":{"screen_name":"game","name":"popup_congratulation"}})",
                         R"({"event":"button_click","params":{"screen_name":"game","name":"button_new_country_play"}})",
                         R"({"event":"button_click","params":{"screen_name":"game","name":"button_something"}})",
                     }));
}

// Sends the same impression from a second thread before and after readiness. Analytics keeps only
// the later one, while attribution records both.
TEST_F(AnalyticsTest, TheImpressionCallbackReportsFromTheNetworksThread) {
    Run();
    ASSERT_TRUE(IronsourceManager::onImpression) << "the holder installs it";
    // Joining at once fixes the order: the first report has finished before the frames that bring
    // readiness, and nothing races with the reading of the logs.
    std::thread([] { IronsourceManager::onImpression(Impression()); }).join();  // before readiness
    UntilReady();
    std::thread([] { IronsourceManager::onImpression(Impression()); }).join();
    std::vector<ordered_json> events = Events();
    ASSERT_EQ(events.size(), 1u) << "the impression before readiness is lost for analytics";
    EXPECT_EQ(events[0]["params"].dump(),
              R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"interstitial","ad_format":"standin-interstitial","currency":"USD","value":0.012})");
    std::vector<ordered_json> a = Attribution();
    ASSERT_EQ(a.size(), 2u) << "attribution gets both";
    // The second line is the one compared, and its time is removed because it varies.
    a[1].erase("time");
    EXPECT_EQ(a[1].dump(),
              R"({"adRevenue":"ironsource_sdk","revenue":0.012,"currency":"USD","network":"ironsource","unit":"interstitial","placement":"next_level"})");
}

// Runs without waiting for readiness, because attribution is not gated. The amounts cover zero, a
// single micro unit and a value too large for 32 bits.
TEST_F(AnalyticsTest, ASecondNetworksPaidValueIsItsMicroUnitsOverAMillionInSinglePrecision) {
    Run();
    struct Case {
        int64_t micros;
        const char* currency;
    } cases[] = {{1234567, "EUR"}, {1, "USD"}, {0, "JPY"}, {98765432100, "VND"}};
    for (auto& c : cases) analytics->OnAdRevenuePaidEventAdmob(c.micros, c.currency);
    std::vector<ordered_json> a = Attribution();
    ASSERT_EQ(a.size(), std::size(cases));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["adRevenue"], AdjustLog::AdjustAdRevenueSourceAdMob);
        // Repeats the conversion step by step: the integer is rounded to float first and divided
        // in float, and only the result is widened for the exact comparison with the JSON number.
        // Dividing in double would give other digits, as the last check shows for 1234567.
        EXPECT_EQ(a[i]["revenue"].get<double>(), double(float(cases[i].micros) / 1000000.0f)) << cases[i].micros;
        EXPECT_EQ(a[i]["currency"], cases[i].currency);
    }
    EXPECT_NE(a[0]["revenue"].get<double>(), 1.234567) << "single precision, not double";
}

// Builds a second holder with a facade of its own beside the one from Run. If both facades stayed
// subscribed, one screen event would be logged twice.
TEST_F(AnalyticsTest, ASecondHolderDestroysItselfAndTheFirstStaysInCharge) {
    Run();
    FirebaseManager* first = FirebaseManager::Instance;
    GameObject* again = GameObject::Create("FirebaseManager");
    // Inactive until the child facade and the holder are both attached, as in Run, so the holder
    // wakes with its parts in place.
    again->SetActive(false);
    GameObject::Create("AnalyticsManager", again->transform)->AddComponent<AnalyticsManager>();
    again->AddComponent<FirebaseManager>();
    again->SetActive(true);
    UntilReady();
    EXPECT_EQ(Logged("Only one FirebaseManager"), 1);
    EXPECT_EQ(FirebaseManager::Instance, first);
    EXPECT_EQ(FirebaseManager::analytics, analytics);
    GameEvents::screenShown.Invoke("popup_lose");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"ui_appear"})) << "one facade hears the event";
    Service<IAnalytics>::Get().LogLevelStart(3, false);
    // The service lookup still leads to a working facade after the duplicate has gone: this call
    // adds the second event.
    EXPECT_EQ(Events().size(), 2u);
}

}  // namespace
