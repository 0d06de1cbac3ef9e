// The second network's consent step and its rate-limited start, the collapsible banner's request
// id, the MREC's test unit, the app-open adverts of both networks and the retries: the real
// managers and adapters over the real stand-ins, on the stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/ads/AdNetworksFixture.h"

using nlohmann::json;
using namespace adstest;

namespace {

// ---- the consent step

struct ConsentCase {
    // Ends the test's name through the suite's name function, so it must differ between cases and
    // hold just letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* button;     // on the consent form
    const char* answer;     // kept in consent.json
    bool startsAtOnce;      // the consent step starts the network
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConsentCase. Without it a failing case is printed as raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentStep : public AdNetworksTest, public ::testing::WithParamInterface<ConsentCase> {};

// Plays two runs in one body. The first answers the form and follows the start to loaded adverts;
// the second rebuilds the world and must reach the same decision from the kept answer alone. A
// refusal does not bar the network for good: it leaves the start to the first adapter that wants
// to load.
TEST_P(ConsentStep, TheAnswerDecidesTheStartAndIsKeptForTheNextRun) {
    const ConsentCase& c = GetParam();
    Start({{"consent", {{"dialog", "always"}}}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return Consent().dialogShown(); }, 30)) << "the form never showed";
    EXPECT_TRUE(log.Contains("starting consent request"));
    Step(30);
    // The network may start only after the answer, so this is checked some steps into the form's
    // display and not just when it appears.
    EXPECT_EQ(Second().initialiseCalls(), 0) << "nothing starts while the form is up";
    ASSERT_TRUE(TapConsent(c.button));
    Step(2);
    EXPECT_FALSE(Consent().dialogShown());
    EXPECT_TRUE(log.Contains("LoadAndShowConsentFormIfRequired"));
    EXPECT_TRUE(log.Contains(std::string("can request ads ") + (c.startsAtOnce ? "True" : "False")));
    EXPECT_EQ(Consent().answer(), c.answer);
    std::ifstream kept(dir + "/" + ConsentStandIn::FILE_NAME);
    ASSERT_TRUE(kept.good());
    EXPECT_EQ(json::parse(kept)["answer"], c.answer);

    Step(60 * 3);
    EXPECT_EQ(AdmobManager::isReady, c.startsAtOnce);
    EXPECT_EQ(Second().initialiseCalls(), c.startsAtOnce ? 1 : 0);
    if (!c.startsAtOnce) {
        // Refused: an adapter's load is what starts the network.
        appOpen->LoadAds();
        EXPECT_TRUE(log.Contains("admob is not ready for load app open!"));
        ASSERT_TRUE(StepUntil([&] { return AdmobManager::isReady; }, 60 * 3)) << "the load never started the network";
        // The count is for the whole run. It was 0 before LoadAds, so 1 means that the load made
        // the one start.
        EXPECT_EQ(Second().initialiseCalls(), 1);
    }
    EXPECT_TRUE(log.Contains("init finish with status = ready"));
    EXPECT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable() && banner->IsAdsAvailable(); }, 60 * 3))
        << "every adapter was initialised and loaded once the network was up";

    // The next run finds the answer: no form, the same decision.
    world.reset();
    // The first run logged the same "can request ads" line, which would satisfy the check below
    // even if the second run logged nothing.
    log.Clear();
    // The old scene has gone with the old world, so the adapter pointers dangle until Start
    // creates the objects again and sets them.
    world = std::make_unique<World>("ads2");
    Start({{"consent", {{"dialog", "always"}}}});
    ASSERT_FALSE(HasFatalFailure());
    Step(60);
    EXPECT_FALSE(Consent().dialogShown());
    // dialogShown() tells only of the present moment. The count also rules out a form that came
    // and went during the steps above.
    EXPECT_EQ(Consent().formsShown(), 0);
    EXPECT_TRUE(log.Contains(std::string("can request ads ") + (c.startsAtOnce ? "True" : "False")));
    // Nothing calls LoadAds in this run, so after a refusal the count stays at 0, where the first
    // run ended with 1.
    EXPECT_EQ(Second().initialiseCalls(), c.startsAtOnce ? 1 : 0);
}

const ConsentCase CONSENT_CASES[] = {
    {"Consented", "BtnConsent", "consented", true},
    {"Refused", "BtnDoNotConsent", "refused", false},
};
INSTANTIATE_TEST_SUITE_P(Answers, ConsentStep, ::testing::ValuesIn(CONSENT_CASES),
                         [](const ::testing::TestParamInfo<ConsentCase>& p) { return std::string(p.param.name); });

// The dialog is set to "always", so the missing form is due to the error. The update comes before
// the form and the decision, and a failure there ends the sequence: neither "True" nor "False" is
// logged.
TEST_F(AdNetworksTest, AConsentUpdateErrorIsLoggedAndStartsNothing) {
    Start({{"consent", {{"dialog", "always"}, {"updateError", "InternalError"}}}});
    ASSERT_FALSE(HasFatalFailure());
    Step(60 * 2);
    EXPECT_TRUE(log.Contains("InternalError code = 1"));
    EXPECT_TRUE(log.Contains("consent information update failed (updateError)"));
    EXPECT_FALSE(Consent().dialogShown());
    EXPECT_EQ(Second().initialiseCalls(), 0);
    EXPECT_FALSE(log.ContainsSubstring("can request ads"));
}

// This fails one step later than the update error: the form is asked for, which the first log line
// shows, but no decision follows. A refusal differs from this in that it does log "can request ads
// False".
TEST_F(AdNetworksTest, AConsentFormErrorIsLoggedAndStartsNothing) {
    Start({{"consent", {{"dialog", "always"}, {"formError", "FormUnavailable"}}}});
    ASSERT_FALSE(HasFatalFailure());
    Step(60 * 2);
    EXPECT_TRUE(log.Contains("LoadAndShowConsentFormIfRequired"));
    EXPECT_TRUE(log.Contains("consent form failed (formError)"));
    EXPECT_FALSE(log.ContainsSubstring("can request ads"));
    EXPECT_EQ(Second().initialiseCalls(), 0);
}

// ---- the rate limit of the start

struct RateCase {
    const char* name;
    double secondLoadAfter;  // seconds after the first adapter's load
    // Total starts by the end of the test, the first load's included, so 1 means that the second
    // load was turned away.
    int initialisations;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class InitRateLimit : public AdNetworksTest, public ::testing::WithParamInterface<RateCase> {};

// The limit belongs to the manager and not to an adapter: the banner makes the first attempt and
// the MREC the second, and both are measured against the same lastInitTime.
TEST_P(InitRateLimit, AdaptersFindingTheNetworkNotReadyStartItAtMostOnceAMinute) {
    const RateCase& c = GetParam();
    // Refused consent, and a start that never completes: every load finds the network not ready.
    WriteFile(ConsentStandIn::FILE_NAME, R"({"answer":"refused"})");
    Start({{"networks", {{"admob", {{"initFails", true}}}}}});
    ASSERT_FALSE(HasFatalFailure());
    Step(30);
    // These two checks guard the setup. Had the consent step already started the network, that
    // start would have set the clock of the limit and the banner's load would not be the first
    // attempt.
    ASSERT_TRUE(log.Contains("can request ads False"));
    ASSERT_EQ(Second().initialiseCalls(), 0);

    // Read with no step before the load, so the manager must record this very time. It is kept as
    // a double for the sum below and narrowed to float only to compare it with lastInitTime.
    double first = Time::time;
    banner->LoadAds();
    EXPECT_EQ(Second().initialiseCalls(), 1);
    EXPECT_FLOAT_EQ(manager->lastInitTime, float(first));
    AdvanceTo(first + c.secondLoadAfter);
    mrec->LoadAds();
    // Both adapters log the same text, so 2 means one line from the banner and one from the MREC.
    // The MREC is held back in the same way whether or not its attempt starts the network.
    EXPECT_EQ(log.Count("admob is not ready for load banner"), 2);
    EXPECT_EQ(Second().initialiseCalls(), c.initialisations);
    EXPECT_EQ(log.Count("can not init many time!"), c.initialisations == 1 ? 1 : 0);
    EXPECT_FALSE(AdmobManager::isReady);
}

// The cases close in on the limit from both sides: a gap of 59.9 s leaves one start and one "can
// not init many time!" line, while 60.1 s gives two starts and no such line.
const RateCase RATE_CASES[] = {
    {"SameFrame", 0, 1},
    {"HalfASecondLater", 0.5, 1},
    {"JustUnderAMinute", 59.9, 1},
    {"JustOverAMinute", 60.1, 2},
};
INSTANTIATE_TEST_SUITE_P(Gaps, InitRateLimit, ::testing::ValuesIn(RATE_CASES),
                         [](const ::testing::TestParamInfo<RateCase>& p) { return std::string(p.param.name); });

// ---- the collapsible banner

TEST_F(AdNetworksTest, EveryRenewalCarriesAFreshCollapsibleRequestId) {
    Start(NoForm());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return banner->IsAdsAvailable(); }, 60 * 5));
    std::set<std::string> seen;
    // Pass 0 examines the request made by the start itself, hence requests == renewal + 1. Each
    // pass then makes the request that the next one examines; the one made by the last pass is not
    // looked at.
    for (int renewal = 0; renewal < 4; ++renewal) {
        json entry = BannerEntry("banner");
        ASSERT_TRUE(entry.is_object()) << Services::AdsSnapshot().dump();
        EXPECT_EQ(entry["requests"], renewal + 1);
        EXPECT_EQ(entry["adUnit"], "banner_unit");
        EXPECT_EQ(entry["extras"]["collapsible"], "bottom");
        std::string id = entry["extras"]["collapsible_request_id"];
        // 32 hex digits and 4 hyphens.
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(IsUuid(id)) << id;
        EXPECT_EQ(id, banner->uuid) << "the request carries the current id";
        EXPECT_TRUE(seen.insert(id).second) << "renewal " << renewal << " reused " << id;
        // What the banner flow does at each interval.
        banner->GenerateNewUUID();
        // The new id must be generated before the load, since the request carries the id the
        // banner holds at that time. Loading first would send the previous id again, and the
        // insert into seen would fail on the next pass.
        banner->LoadAds();
        Step(60);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(AdNetworksTest, WithoutCollapsibleTheRequestHasNoExtras) {
    SecondNetworkScene with;
    with.useCollapsible = false;
    Start(NoForm(), with);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return banner->IsAdsAvailable(); }, 60 * 5));
    EXPECT_TRUE(BannerEntry("banner")["extras"].empty());
}

TEST_F(AdNetworksTest, TheCollapsibleBannerTellsTheFlowAndReportsItsImpressions) {
    // The revenue is set in whole currency units and reported in millionths: 0.0025 * 1,000,000
    // gives the 2500 in "admob_paid 2500 USD" below.
    Start(NoForm({{"networks", {{"admob", {{"banner", {{"revenue", 0.0025}}}}}}}}));
    ASSERT_FALSE(HasFatalFailure());
    int loaded = 0, failed = 0;
    // The listeners capture loaded and failed by reference. This object is declared after them and
    // so is destroyed first, which removes the listeners while the counters still exist, also when
    // an ASSERT returns early.
    struct Listening {  // the flow's events are static: the listeners go with the test, however it ends
        ListenerId l, f;
        ~Listening() {
            ICollapsibleBanner::onCollapsibleAdsLoaded.RemoveListener(l);
            ICollapsibleBanner::onCollapsibleAdsFailed.RemoveListener(f);
        }
    } listening{ICollapsibleBanner::onCollapsibleAdsLoaded.AddListener([&] { ++loaded; }),
                ICollapsibleBanner::onCollapsibleAdsFailed.AddListener([&] { ++failed; })};
    // The listeners were added with no step since the scene was made, so the first load's event is
    // counted too.
    ASSERT_TRUE(StepUntil([&] { return loaded == 1; }, 60 * 5));
    // The cast makes both sides pointers to the same base, so this compares the registered service
    // with the banner object itself.
    EXPECT_EQ(&Service<ICollapsibleBanner>::Get(), static_cast<ICollapsibleBanner*>(banner));
    EXPECT_TRUE(calls.Texts().empty()) << "nothing is reported before the banner is shown";

    EXPECT_TRUE(banner->ShowAds(nullptr));
    EXPECT_TRUE(banner->IsShowingAds());
    Step(5);
    // The whole list is compared, so the order counts and an extra or repeated call fails the
    // test.
    EXPECT_EQ(calls.Texts(), (std::vector<std::string>{"banner_recorded admob bottom", "admob_paid 2500 USD",
                                                       "collap_banner_impression"}));
    EXPECT_TRUE(calls.AllOn(mainThread));
    EXPECT_FALSE(TestAdScreens::Root()->transform->Find("BannerBottom") == nullptr) << "the banner is drawn";

    // A failed renewal clears the banner's advert and tells the flow.
    Configure({{"networks", {{"admob", {{"banner", {{"failLoads", 1}}}}}}}});
    banner->GenerateNewUUID();
    banner->LoadAds();
    ASSERT_TRUE(StepUntil([&] { return failed == 1; }, 60 * 5));
    // The advert from the first load was still held and on show, so this proves that a failed
    // renewal drops it and does not fall back on it.
    EXPECT_FALSE(banner->IsAdsAvailable());
    EXPECT_TRUE(log.Contains("load banner failed"));
    EXPECT_TRUE(log.Contains("load failed (failLoads)"));
}

// Builds the scene by hand because Start activates the manager itself, leaving no moment at which
// to set showAds before it wakes.
TEST_F(AdNetworksTest, WithShowAdsOffNoAdapterRequestsAnything) {
    StartServices(NoForm());
    ASSERT_FALSE(HasFatalFailure());
    // The manager's setting, as the scene sets it before the manager wakes.
    GameObject* m = GameObject::Create("AdmobManager");
    // While the object is inactive, adding the manager does not wake it, so showAds can be set
    // first. SetActive(true) below then wakes it with the setting in place.
    m->SetActive(false);
    GameObject* b = GameObject::Create("AdmobAppOpen", m->transform);
    appOpen = b->AddComponent<AdmobAppOpen>();
    m->AddComponent<AdmobManager>()->showAds = false;
    m->SetActive(true);
    // showAds holds back the adapters' requests but not the network's start. Waiting for the start
    // matters: before it, an empty list of requests would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return AdmobManager::isReady; }, 60 * 3));
    Step(60 * 3);
    EXPECT_TRUE(log.Contains("skip by showads = false"));
    EXPECT_EQ(Net("admob")["fullscreen"].size(), 0u) << "no app-open load reached the network";
    EXPECT_FALSE(appOpen->IsAdsAvailable());
}

// ---- the MREC

struct TestIdCase {
    const char* name;
    bool useTestId;
    const char* unit;
};
void PrintTo(const TestIdCase& c, std::ostream* os) { *os << c.name; }
class MrecUnit : public AdNetworksTest, public ::testing::WithParamInterface<TestIdCase> {};

TEST_P(MrecUnit, TheTestIdReplacesTheUnitAndTheViewStartsHidden) {
    const TestIdCase& c = GetParam();
    SecondNetworkScene with;
    with.useTestId = c.useTestId;
    Start(NoForm(), with);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return mrec->IsAdsAvailable(); }, 60 * 5));
    json entry = BannerEntry("mrec");
    EXPECT_EQ(entry["adUnit"], c.unit);
    EXPECT_EQ(entry["size"], json({300, 250}));
    EXPECT_FALSE(entry["visible"].get<bool>()) << "hidden until a screen asks";
    // The view exists from the load on, although it is hidden. Showing it later is a change of
    // visibility and not a new request.
    EXPECT_TRUE(mrec->HasView());

    mrec->SetMRECVisible(true);
    mrec->SetMRECPosition(MrecPosition::Top);
    Step(5);
    EXPECT_TRUE(BannerEntry("mrec")["displayed"].get<bool>());
    EXPECT_EQ(BannerEntry("mrec")["position"], "top");
    EXPECT_NE(TestAdScreens::Root()->transform->Find("MrecTop"), nullptr);
    // The view is shown and then moved, yet one impression is recorded.
    EXPECT_EQ(calls.Count("banner_recorded admob mrec"), 1);
}

const TestIdCase TEST_ID_CASES[] = {{"LiveUnit", false, "mrec_unit"}, {"TestUnit", true, "mrec_test_unit"}};
INSTANTIATE_TEST_SUITE_P(Units, MrecUnit, ::testing::ValuesIn(TEST_ID_CASES),
                         [](const ::testing::TestParamInfo<TestIdCase>& p) { return std::string(p.param.name); });

// ---- retries after failed loads

struct RetryCase {
    const char* name;
    // Serves twice: as the settings key whose loads fail, and to choose how the test counts loads.
    const char* format;       // under networks.admob
    // The MREC's prefix is one the bottom banner logs too. The count stays the MREC's own because
    // the failures are set for its format alone.
    const char* failurePrefix;
    // Seconds from failure n to the next load, at index n - 1.
    std::vector<double> waits;  // after failure 1, 2, ...
};
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }
class Retry : public AdNetworksTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Retry, FailedLoadsAreRetriedOnTheSchedule) {
    const RetryCase& c = GetParam();
    // 1000 failures outlast any schedule here, and zero latency keeps loading time out of the
    // measured waits.
    json failing = NoForm({{"networks", {{"admob", {{c.format, {{"failLoads", 1000}, {"latency", 0.0}}}}}}}});
    Start(failing);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return AdmobManager::isReady; }, 60 * 3));
    bool isMrec = std::string(c.format) == "mrec";
    // The MREC has a counter in the snapshot, with 0 standing in until its entry exists. App-open
    // loads are counted by their log line.
    auto loads = [&] {
        if (isMrec) {
            json e = BannerEntry("mrec");
            return e.is_object() ? e["counters"]["loads"].get<int>() : 0;
        }
        return log.Count("Loading the app open ad.");
    };
    std::map<int, double> waited;
    // The first failure must not have been logged yet at this point. Otherwise its wait would have
    // no starting time and the keys of waited would begin at 2.
    int seenFailures = LinesStartingWith(c.failurePrefix), seenLoads = loads();
    double failedAt = -1;
    // The longest schedule, the MREC's, adds up to 190 s. The frame limit ends the loop if retries
    // stop coming, and the size check below then fails.
    for (int frame = 0; frame < 60 * 400 && waited.size() < c.waits.size(); ++frame) {
        Step();
        // Loads are looked at before failures because, with zero latency, a retry and its failure
        // can show up in the same step. The load must first close the old wait: after failure 2 it
        // stores waited[2] = 4, and only then does failure 3 open the next. In the reverse order
        // the wait would be stored as 0 under failure 3.
        if (int n = loads(); n != seenLoads) {
            EXPECT_EQ(n, seenLoads + 1) << "one load per retry";
            if (failedAt >= 0) waited[seenFailures] = Time::timeAsDouble - failedAt;
            seenLoads = n;
            // -1 means that no wait is being timed, so a load that follows no new failure records
            // nothing.
            failedAt = -1;
        }
        if (int n = LinesStartingWith(c.failurePrefix); n != seenFailures) {
            EXPECT_EQ(n, seenFailures + 1);
            seenFailures = n;
            failedAt = Time::timeAsDouble;
        }
    }
    ASSERT_EQ(waited.size(), c.waits.size());
    for (auto [n, seconds] : waited) {
        // Keeps the index below in range: a failure number beyond the schedule stops the test
        // here.
        ASSERT_LE(size_t(n), c.waits.size());
        // The tolerance is far below the length of a frame, so a retry that is one frame early or
        // late fails.
        EXPECT_NEAR(seconds, c.waits[n - 1], 1e-4) << "after failure " << n;
    }
}

// The MREC's wait doubles from 2 s and is capped: failure 6 gives 64, and failure 7 stays at 64
// where doubling would give 128. The app-open wait is 2 s each time.
const RetryCase RETRY_CASES[] = {
    {"Mrec", "mrec", "load banner failed", {2, 4, 8, 16, 32, 64, 64}},
    {"AppOpen", "appOpen", "app open ad failed to load an ad with error : ", {2, 2, 2, 2}},
};
INSTANTIATE_TEST_SUITE_P(Adapters, Retry, ::testing::ValuesIn(RETRY_CASES),
                         [](const ::testing::TestParamInfo<RetryCase>& p) { return std::string(p.param.name); });

TEST_F(AdNetworksTest, AnAppOpenRetryFallingDueWhileTheAdvertIsOnScreenLeavesItThere) {
    Start(NoForm({{"networks", {{"admob", {{"appOpen", {{"failLoads", 1}, {"latency", 0.0}}}}}}}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return LinesStartingWith("app open ad failed to load an ad with error : ") == 1; }, 60 * 3));
    // A retry now waits 2 s; a show attempt's load gets in first and is shown.
    appOpen->LoadAds();
    // The short limit ends well before the 2 s retry is due, so the advert shown below comes from
    // the manual load and the retry is still pending.
    ASSERT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable(); }, 30));
    int completed = 0;
    ASSERT_TRUE(appOpen->ShowAds([&] { ++completed; }));
    int loads = log.Count("Loading the app open ad.");
    // Runs past the 2 s mark, so the pending retry falls due while the advert is up.
    Step(60 * 3);
    EXPECT_EQ(Second().network().ShownAdvertPath(), "SdkTestAds/AppOpen") << "still on screen";
    EXPECT_TRUE(appOpen->IsShowingAds());
    EXPECT_EQ(log.Count("Loading the app open ad."), loads) << "no load took the advert away";
    ASSERT_TRUE(CloseAdvert(Second().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 30));
    EXPECT_EQ(completed, 1);
}

TEST_F(AdNetworksTest, AppOpenRetryCounterResetsOnSuccess) {
    Start(NoForm({{"networks", {{"admob", {{"appOpen", {{"failLoads", 3}, {"latency", 0.0}}}}}}}}));
    ASSERT_FALSE(HasFatalFailure());
    // Three failures cost three waits of 2 s, about 6 s in all, which the limit leaves ample room
    // for.
    ASSERT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable(); }, 60 * 20));
    EXPECT_EQ(LinesStartingWith("app open ad failed to load an ad with error : "), 3);
    EXPECT_EQ(appOpen->retryCount, 0);
}

// ---- the app-open adverts

TEST_F(AdNetworksTest, AdmobAppOpenRightAfterADismissalAnswersFalseWhileStillAvailable) {
    Start(NoForm({{"networks", {{"admob", {{"appOpen", {{"revenue", 0.004}}}}}}}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable(); }, 60 * 5));
    EXPECT_TRUE(log.Contains("Loading the app open ad."));
    EXPECT_TRUE(log.ContainsSubstring("App open ad loaded with response : "));
    EXPECT_TRUE(log.ContainsSubstring("App open loadtime  = "));
    EXPECT_EQ(&Service<IAdmobAppOpen>::Get(), static_cast<IAdmobAppOpen*>(appOpen));

    // Each ShowAds below adds a different amount (1, 100, 10, 1000), so the total tells which
    // completions ran and how often. The final 1001 is the first and the last, once each; the two
    // refused calls add nothing.
    int completed = 0;
    std::thread::id completedOn;
    ASSERT_TRUE(appOpen->ShowAds([&] {
        ++completed;
        completedOn = std::this_thread::get_id();
    }));
    EXPECT_TRUE(log.Contains("Showing app open ad."));
    EXPECT_TRUE(appOpen->IsShowingAds());
    Step(2);
    EXPECT_EQ(Second().network().ShownAdvertPath(), "SdkTestAds/AppOpen");
    // The refusal must also leave the first completion in place, since the dismissal below still
    // has to run it.
    EXPECT_FALSE(appOpen->ShowAds([&] { completed += 100; })) << "our advert is already on screen";
    ASSERT_TRUE(CloseAdvert(Second().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 30));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedOn, mainThread);
    EXPECT_TRUE(log.Contains("App open ad full screen content closed."));
    EXPECT_FALSE(appOpen->IsShowingAds());
    EXPECT_EQ(calls.Count("track appopen_success"), 1);
    EXPECT_EQ(calls.Count("admob_paid 4000 USD"), 1);

    // The reload has started but not finished: still "available", yet nothing to show.
    EXPECT_TRUE(appOpen->IsAdsAvailable());
    int before = log.Count("Loading the app open ad.");
    EXPECT_FALSE(appOpen->ShowAds([&] { completed += 10; }));
    EXPECT_TRUE(log.Contains("App open ad is not ready yet."));
    EXPECT_EQ(log.Count("Loading the app open ad."), before + 1) << "a failed show asks for a load";
    EXPECT_TRUE(appOpen->IsAdsAvailable());

    // IsAdsAvailable() is true throughout the reload and cannot show when it ends, so the test
    // waits for one more load-time line.
    int loadedBefore = LinesStartingWith("App open loadtime  = ");
    ASSERT_TRUE(StepUntil([&] { return LinesStartingWith("App open loadtime  = ") > loadedBefore; }, 60 * 5));
    ASSERT_TRUE(appOpen->ShowAds([&] { completed += 1000; }));
    Step(2);
    ASSERT_TRUE(CloseAdvert(Second().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 1; }, 30));
    EXPECT_EQ(completed, 1001) << "only the shown advert's completion runs, once";
}

TEST_F(AdNetworksTest, YandexStartsOnTheFirstFrameAndRunsTheCompletionOnDismissal) {
    SecondNetworkScene with;
    // Without the second network's objects, what happens here depends on the third network's
    // manager alone.
    with.second = false;
    with.third = true;
    Start(json::object(), with);
    ASSERT_FALSE(HasFatalFailure());
    Step();
    EXPECT_TRUE(YandexAdsManager::isReady);
    EXPECT_EQ(log.Count("calling init yandex ads"), 1);
    EXPECT_TRUE(log.Contains("calling init app open yandex"));
    EXPECT_EQ(log.Count("calling load ads in app open"), 1);
    ASSERT_TRUE(StepUntil([&] { return yandex->IsAdsAvailable(); }, 60 * 5));
    EXPECT_TRUE(log.Contains("yandex app open load success!"));
    EXPECT_EQ(log.Count("calling init yandex ads"), 1) << "once, in effect on the first frame";
    EXPECT_EQ(Net("yandex")["loaders"][0]["adUnit"], "yandex_unit");

    int completed = 0;
    ASSERT_TRUE(yandex->ShowAds([&] { ++completed; }));
    Step(3);
    EXPECT_EQ(Third().network().ShownAdvertPath(), "SdkTestAds/AppOpen");
    EXPECT_TRUE(log.Contains("this is yandex ad open shown"));
    EXPECT_TRUE(log.Contains("this is yandex ad open impression"));
    ASSERT_TRUE(CloseAdvert(Third().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 30));
    EXPECT_TRUE(log.Contains("this is yandex ad open dimissed, onShowAdsCompleted = Action, onShowAdsCompleted == null: False"));
    EXPECT_FALSE(yandex->IsShowingAds());
    // One load from the start and one from the dismissal.
    EXPECT_EQ(log.Count("calling load ads in app open"), 2) << "a dismissal loads the next";
    // The shown advert is spent: right after, there is nothing to show until the next has loaded.
    EXPECT_FALSE(yandex->ShowAds([&] { completed += 10; }));
    // ShowAds is itself the polled condition, so it may be refused several times, each time with a
    // new completion. The total of 101 below shows that those were dropped: 1 from the first
    // advert and 100 once from the second.
    ASSERT_TRUE(StepUntil([&] { return yandex->ShowAds([&] { completed += 100; }); }, 60 * 5));
    Step(2);
    ASSERT_TRUE(CloseAdvert(Third().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 1; }, 30));
    EXPECT_EQ(completed, 101);
}

// Counts IAppOpenAd::onShowFailed for the length of a test, however it ends.
struct ShowFailures {
    int count = 0;
    // The listener holds this object's address, so the object must stay where it was created and
    // not be copied. count is declared first and is therefore set before the listener can run.
    ListenerId id = IAppOpenAd::onShowFailed.AddListener([this] { ++count; });
    ~ShowFailures() { IAppOpenAd::onShowFailed.RemoveListener(id); }
};

TEST_F(AdNetworksTest, AdmobAppOpenShowThatFailsTellsTheCallerAndLoadsAgain) {
    Start(NoForm({{"networks", {{"admob", {{"appOpen", {{"failShows", 1}}}}}}}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable(); }, 60 * 5));
    ShowFailures failures;
    int completed = 0;
    // True means only that the show was begun. Its failure arrives in a later step through
    // onShowFailed, and the completion does not run for it.
    ASSERT_TRUE(appOpen->ShowAds([&] { ++completed; }));
    ASSERT_TRUE(StepUntil([&] { return failures.count > 0; }, 30));
    EXPECT_EQ(failures.count, 1);
    EXPECT_FALSE(appOpen->IsShowingAds());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(calls.Count("track appopen_success"), 0) << "nothing was shown";
    // Counting finished loads from here on makes the test wait for the reload that follows the
    // failure, with no call to LoadAds of its own.
    int loaded = LinesStartingWith("App open loadtime  = ");
    ASSERT_TRUE(StepUntil([&] { return LinesStartingWith("App open loadtime  = ") > loaded; }, 60 * 5));
    ASSERT_TRUE(appOpen->ShowAds([&] { ++completed; }));
    Step(2);
    ASSERT_TRUE(CloseAdvert(Second().network()));
    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 30));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failures.count, 1);
}

TEST_F(AdNetworksTest, YandexRetriesTwoSecondsAfterAFailedShowAndNotAfterAFailedLoad) {
    SecondNetworkScene with;
    with.second = false;
    with.third = true;
    Start({{"networks", {{"yandex", {{"appOpen", {{"failLoads", 1}, {"failShows", 1}, {"latency", 0.0}}}}}}}}, with);
    ASSERT_FALSE(HasFatalFailure());
    // Well over the 2 s after which a failed show is retried, so a retry of the failed load would
    // have been logged by now.
    Step(60 * 5);
    EXPECT_TRUE(log.ContainsSubstring("yandex app open load failed: load failed (failLoads)"));
    EXPECT_EQ(log.Count("calling load ads in app open"), 1) << "no retry of a failed load";
    EXPECT_FALSE(yandex->IsAdsAvailable());
    // The call returns false but also starts a load. The one configured failure is used up, so
    // this load succeeds and gives the advert for the failing show below.
    EXPECT_FALSE(yandex->ShowAds(nullptr)) << "nothing kept: a show attempt loads again";
    ASSERT_TRUE(StepUntil([&] { return yandex->IsAdsAvailable(); }, 60 * 2));
    ShowFailures failures;
    int completed = 0;
    ASSERT_TRUE(yandex->ShowAds([&] { ++completed; }));
    ASSERT_TRUE(StepUntil([&] { return log.ContainsSubstring("this is yandex ad open failed to show: "); }, 30));
    double failedAt = Time::timeAsDouble;
    EXPECT_FALSE(yandex->IsShowingAds());
    EXPECT_EQ(failures.count, 1);
    EXPECT_EQ(completed, 0);
    int loads = log.Count("calling load ads in app open");
    ASSERT_TRUE(StepUntil([&] { return log.Count("calling load ads in app open") > loads; }, 60 * 5));
    // Both times are read after a step, so the measured wait can be off by a frame. The margin is
    // one and a half frames at 60 a second.
    EXPECT_NEAR(Time::timeAsDouble - failedAt, 2.0, 1.5 / 60);
}

}  // namespace

