// The second and third networks' stand-ins and the consent stand-in: fill, latency, injected
// failures and a failed start from the settings, the request's extra parameters, paid values in
// micro-units, app-open adverts shown and closed, and the consent form's answer kept on disk.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/services/ConsentDialog.h"
#include "engine/services/ConsentStandIn.h"
#include "engine/services/SecondNetworkStandIn.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"
#include "engine/services/ThirdNetworkStandIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;

namespace {

// One load's answer as the game would see it.
struct Answer {
    // Set and Outcome both take this lock, so the answer may arrive on another thread than the one
    // that polls for it.
    std::mutex lock;
    std::string outcome;  // "" until answered; "loaded" or the error code
    // Stays -1 until answered. Tests read it without the lock, but only after Outcome() has
    // returned something: Set writes both fields under one lock and never changes them again.
    double at = -1;       // service clock
    void Set(const std::string& o, double t) {
        std::lock_guard g(lock);
        // The first answer wins: an error that follows "loaded", or a second "loaded", changes
        // neither the outcome nor its time.
        if (outcome.empty()) outcome = o, at = t;
    }
    std::string Outcome() {
        std::lock_guard g(lock);
        return outcome;
    }
};

class OtherNetworks : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        // Ties the services to this world's frames. The expected times below, such as 1 / 60.0 for
        // one frame, rest on it.
        ctx.DriveFrom(world);
    }
    void TearDown() override {
        // Subscriptions go first, since their callbacks refer to locals of a test body that has
        // already returned. The banner, the advert and the loader follow, and the networks that
        // made them come after.
        subs.clear();
        banner.reset();
        appOpenAd.reset();
        loader.reset();
        second.reset();
        third.reset();
        consent.reset();
    }
    // Callers pass only what they change and count on the other keys staying as they were: Loads
    // sets initDelay first and then sends its case without it. The ASSERT leaves only this helper,
    // so after a refused change the calling test still runs on.
    void Configure(const json& changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(changes, &error)) << error;
    }
    // Tests the condition before each frame, so something already true costs no frame, and once
    // more after the last one. The default of 600 frames is 10 seconds at 60 frames a second;
    // running out returns false and does not hang.
    bool StepUntil(const std::function<bool()>& done, int frames = 60 * 10) {
        for (int f = 0; f < frames; ++f) {
            if (done()) return true;
            world.StepFrames(1);
        }
        return done();
    }

    // Starts one load of `format` ("banner", "mrec", "appOpen" of the second network; "yandex" the
    // third network's app-open advert); the answer lands in `answer`.
    void Load(const std::string& format, Answer& answer, const SecondNetworkAdRequest& request = {}) {
        // "yandex" picks a network here, not a format. The network is made on demand and never
        // initialised by the test, because its first load starts it.
        if (format == "yandex") {
            if (!third) third = std::make_unique<ThirdNetworkStandIn>(ctx);
            loader = third->CreateAppOpenAdLoader();
            subs.push_back(loader->loaded.Subscribe([this, &answer](std::shared_ptr<IThirdNetworkAppOpenAd> ad) {
                {
                    // The advert is stored before the answer is set, so a test that has seen
                    // "loaded" finds the pointer in place. The inner scope lets go of adLock
                    // before the answer's own lock is taken, so the two are never held together.
                    std::lock_guard g(adLock);
                    yandexAd = ad;
                }
                answer.Set("loaded", ctx.clock.Now());
            }));
            subs.push_back(loader->failedToLoad.Subscribe(
                [this, &answer](const AdError& e) { answer.Set(std::to_string(e.code), ctx.clock.Now()); }));
            // Comes after both subscriptions, so even an answer given within the call would be
            // caught.
            loader->LoadAd({"unit"});
            return;
        }
        // Without an earlier StartSecond this makes a network that was never initialised, which is
        // what the AdmobNotStarted case needs to get 508.
        if (!second) second = std::make_unique<SecondNetworkStandIn>(ctx);
        if (format == "appOpen") {
            second->LoadAppOpenAd("unit", request, [this, &answer](std::shared_ptr<IAppOpenAdObject> ad, const AdError& e) {
                {
                    std::lock_guard g(adLock);
                    appOpenAd = ad;
                }
                // One callback brings both results: code 0 means loaded, anything else is the
                // error code as text.
                answer.Set(e.code ? std::to_string(e.code) : "loaded", ctx.clock.Now());
            });
            return;
        }
        // Each call replaces the fixture's banner, so tests that subscribe to further events must
        // do so after Load. A format that is not "mrec" gets the standard size here.
        banner = second->CreateBannerView("unit", format == "mrec" ? BannerSize::MediumRectangle() : BannerSize::Standard(),
                                          BannerPosition::Bottom);
        subs.push_back(banner->events().loaded.Subscribe([this, &answer] { answer.Set("loaded", ctx.clock.Now()); }));
        subs.push_back(banner->events().loadFailed.Subscribe(
            [this, &answer](const AdError& e) { answer.Set(std::to_string(e.code), ctx.clock.Now()); }));
        banner->LoadAd(request);
    }
    // Makes a fresh second network and steps until it reports a good start. A status that is not
    // ok leaves done false, so it fails by running out of frames. The ASSERT ends only this
    // helper, which is why callers check HasFatalFailure() next.
    void StartSecond() {
        second = std::make_unique<SecondNetworkStandIn>(ctx);
        std::atomic<bool> done{false};
        second->Initialize([&](const SecondNetworkInitStatus& s) { done = s.ok; });
        ASSERT_TRUE(StepUntil([&] { return done.load(); }));
    }

    ServiceContext ctx;
    World world{"networks"};
    std::unique_ptr<SecondNetworkStandIn> second;
    std::unique_ptr<ThirdNetworkStandIn> third;
    std::unique_ptr<ConsentStandIn> consent;
    std::unique_ptr<IBannerView> banner;
    std::unique_ptr<IAppOpenAdLoader> loader;
    std::mutex adLock;
    std::shared_ptr<IAppOpenAdObject> appOpenAd;
    std::shared_ptr<IThirdNetworkAppOpenAd> yandexAd;
    std::vector<SdkSubscription> subs;
    svctest::TempFolder tmp;
};

struct LoadCase {
    const char* name;
    const char* format;
    json settings;        // under networks.<network>.<format>, or the network's own keys
    const char* outcome;  // "loaded" or the error code
    double answeredAfter; // seconds of service clock after the load (the start takes none)
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// The fixture derives from plain Test, so the parameter comes in through WithParamInterface.
class Loads : public OtherNetworks, public ::testing::WithParamInterface<LoadCase> {};

// Puts the case's settings in place, starts the second network unless the case is about a failed
// start, then measures one load on the service clock.
TEST_P(Loads, FillLatencyAndFailuresComeFromTheSettings) {
    const LoadCase& c = GetParam();
    // Wrapped in std::string because comparing two const char* would compare addresses, not text.
    std::string net = std::string(c.format) == "yandex" ? "yandex" : "admob";
    std::string format = net == "yandex" ? "appOpen" : c.format;
    // With no start delay, the measured time is the load's own latency, plus the one frame the
    // third network needs to start itself.
    Configure({{"networks", {{"admob", {{"initDelay", 0.0}}}, {"yandex", {{"initDelay", 0.0}}}}}});
    json own = c.settings;
    json perFormat = json::object(), perNetwork = json::object();
    // Sorts the flat case into two levels. For BannerNoFill, fill and latency land under
    // networks.admob.banner; for AdmobNotStarted, initFails lands under networks.admob and the
    // banner part stays empty.
    for (auto it = own.begin(); it != own.end(); ++it)
        (it.key() == "initFails" ? perNetwork : perFormat)[it.key()] = it.value();
    json change = {{"networks", {{net, perNetwork}}}};
    change["networks"][net][format] = perFormat;
    Configure(change);
    // Looks only at whether the key is there. Starting a network that is set to fail would use up
    // all of StepUntil's frames and fail the test before its load.
    if (net == "admob" && !own.contains("initFails")) {
        StartSecond();
        ASSERT_FALSE(HasFatalFailure());
    }
    world.StepFrames(1);
    Answer answer;
    double start = ctx.clock.Now();
    Load(c.format, answer);
    ASSERT_TRUE(StepUntil([&] { return !answer.Outcome().empty(); })) << "never answered";
    EXPECT_EQ(answer.Outcome(), c.outcome);
    // Answers are noticed on whole frames, so one and a half frames (0.025 s) are allowed either
    // way: BannerFills may answer between 0.475 and 0.525 s.
    EXPECT_NEAR(answer.at - start, c.answeredAfter, 1.5 / 60);
}

// The code tells the cause: 509 for a fill of 0, 510 for failLoads, 508 for a network that did not
// start. Rows without a latency rely on the settings' defaults, 0.5 s for MrecNoFill and 1.0 s for
// the app-open failures, so a changed default must be changed here too.
const LoadCase LOAD_CASES[] = {
    {"BannerFills", "banner", {{"latency", 0.5}}, "loaded", 0.5},
    {"BannerNoFill", "banner", {{"fill", 0.0}, {"latency", 0.25}}, "509", 0.25},
    {"BannerFailLoads", "banner", {{"failLoads", 1}, {"latency", 0.0}}, "510", 0},
    {"MrecLatency", "mrec", {{"latency", 2.0}}, "loaded", 2.0},
    {"MrecNoFill", "mrec", {{"fill", 0.0}}, "509", 0.5},
    {"AppOpenFills", "appOpen", {{"latency", 1.5}}, "loaded", 1.5},
    {"AppOpenFailLoads", "appOpen", {{"failLoads", 2}}, "510", 1.0},
    {"AdmobNotStarted", "banner", {{"initFails", true}}, "508", 0},
    // The third network starts itself at its first load: one frame more.
    {"YandexFills", "yandex", {{"latency", 0.75}}, "loaded", 0.75 + 1 / 60.0},
    {"YandexNoFill", "yandex", {{"fill", 0.0}, {"latency", 0.0}}, "509", 1 / 60.0},
    {"YandexFailLoads", "yandex", {{"failLoads", 1}}, "510", 1.0 + 1 / 60.0},
    {"YandexStartFails", "yandex", {{"initFails", true}}, "508", 1 / 60.0},
};
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Networks, Loads, ::testing::ValuesIn(LOAD_CASES),
                         [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

TEST_F(OtherNetworks, AdmobStartNeverCompletesWithInitFails) {
    Configure({{"networks", {{"admob", {{"initFails", true}, {"initDelay", 0.5}}}}}});
    second = std::make_unique<SecondNetworkStandIn>(ctx);
    std::atomic<int> done{0};
    second->Initialize([&](const SecondNetworkInitStatus&) { ++done; });
    // 120 frames are 2 seconds, four times the initDelay of 0.5, so the silence cannot be the
    // delay still running.
    world.StepFrames(120);
    EXPECT_EQ(done.load(), 0);
    EXPECT_FALSE(second->IsInitialised());
    Configure({{"networks", {{"admob", {{"initFails", false}}}}}});
    // A failed status adds 100, so the check for exactly 1 below tells a good start from a bad
    // one.
    second->Initialize([&](const SecondNetworkInitStatus& s) { done += s.ok ? 1 : 100; });
    ASSERT_TRUE(StepUntil([&] { return done.load() > 0; }));
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(second->initialiseCalls(), 2);
}

TEST_F(OtherNetworks, BannerRequestsKeepTheirExtrasAndImpressionsPayInMicros) {
    // Revenue is set in whole currency units and paid out in millionths: 0.0031 becomes 3100
    // micros.
    Configure({{"networks", {{"admob", {{"initDelay", 0.0}, {"banner", {{"latency", 0.0}, {"revenue", 0.0031}}}}}}}});
    StartSecond();
    ASSERT_FALSE(HasFatalFailure());
    std::mutex m;
    std::vector<std::string> seen;
    Answer answer;
    SecondNetworkAdRequest r;
    r.AddExtra("collapsible", "bottom").AddExtra("collapsible_request_id", "id-1");
    Load("banner", answer, r);
    // Load has just made the banner, so its events can be subscribed only now; no frame has run in
    // between.
    subs.push_back(banner->events().paid.Subscribe([&](const SecondNetworkAdValue& v) {
        std::lock_guard g(m);
        seen.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
    }));
    subs.push_back(banner->events().impressionRecorded.Subscribe([&] {
        std::lock_guard g(m);
        seen.push_back("impression");
    }));
    ASSERT_TRUE(StepUntil([&] { return answer.Outcome() == "loaded"; }));
    json entry = second->Snapshot()["banners"][0];
    EXPECT_EQ(entry["extras"], json({{"collapsible", "bottom"}, {"collapsible_request_id", "id-1"}}));
    EXPECT_EQ(entry["requests"], 1);
    banner->Show();
    world.StepFrames(3);
    {
        // The scope ends before more frames run, because the callbacks above lock m as well. The
        // expected list also fixes the order: paid first, then the impression.
        std::lock_guard g(m);
        EXPECT_EQ(seen, (std::vector<std::string>{"paid 3100 USD", "impression"}));
    }
    Transform* drawn = TestAdScreens::Root()->transform->Find("BannerBottom");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Find("Face/Title")->gameObject->GetComponent<Text>()->text(), "TEST COLLAPSIBLE BANNER");

    // The next request carries its own id; the one on screen stays until the new ad replaces it.
    SecondNetworkAdRequest next;
    next.AddExtra("collapsible", "bottom").AddExtra("collapsible_request_id", "id-2");
    banner->LoadAd(next);
    // Checked without stepping a frame: the new extras and the request count must show as soon as
    // LoadAd returns, not when the advert arrives.
    EXPECT_EQ(second->Snapshot()["banners"][0]["extras"]["collapsible_request_id"], "id-2");
    EXPECT_EQ(second->Snapshot()["banners"][0]["requests"], 2);
    banner->SetPosition(BannerPosition::Top);
    world.StepFrames(3);
    // The position is part of the drawn object's name, so a moved banner is looked up as BannerTop
    // instead of BannerBottom.
    EXPECT_NE(TestAdScreens::Root()->transform->Find("BannerTop"), nullptr) << second->Snapshot().dump();
}

TEST_F(OtherNetworks, AppOpenAdvertsShowOnceAndCloseThroughTheirButton) {
    Configure({{"networks", {{"admob", {{"initDelay", 0.0}, {"appOpen", {{"latency", 0.0}, {"revenue", 0.005}}}}},
                             {"yandex", {{"initDelay", 0.0}, {"appOpen", {{"latency", 0.0}}}}}}}});
    StartSecond();
    ASSERT_FALSE(HasFatalFailure());
    Answer a, y;
    Load("appOpen", a);
    Load("yandex", y);
    ASSERT_TRUE(StepUntil([&] { return a.Outcome() == "loaded" && y.Outcome() == "loaded"; }));
    std::atomic<int> closed{0}, dismissed{0}, shown{0};
    std::atomic<int64_t> paid{0};
    subs.push_back(appOpenAd->events().fullScreenContentClosed.Subscribe([&] { ++closed; }));
    subs.push_back(appOpenAd->events().paid.Subscribe([&](const SecondNetworkAdValue& v) { paid = v.valueMicros; }));
    subs.push_back(yandexAd->events().shown.Subscribe([&] { ++shown; }));
    subs.push_back(yandexAd->events().dismissed.Subscribe([&] { ++dismissed; }));

    ASSERT_TRUE(appOpenAd->CanShowAd());
    appOpenAd->Show();
    // No frame has run since Show, so the advert must count as used from the call itself.
    EXPECT_FALSE(appOpenAd->CanShowAd()) << "an advert shows once";
    EXPECT_EQ(second->network().ShownAdvertPath(), "SdkTestAds/AppOpen");
    world.StepFrames(2);
    EXPECT_EQ(paid.load(), 5000);
    auto close = [&](AdNetworkStandIn& n) {
        std::string path = n.ShownAdvertPath();
        // The root already stands for the part before the slash, so "SdkTestAds/AppOpen" is looked
        // up as "AppOpen/BtnClose". The ASSERT leaves only the lambda; a missing button also shows
        // in the wait for the close event that follows each call.
        Transform* b = TestAdScreens::Root()->transform->Find(path.substr(path.find('/') + 1) + "/BtnClose");
        ASSERT_NE(b, nullptr);
        b->gameObject->GetComponent<Button>()->onClick.Invoke();
    };
    close(second->network());
    ASSERT_TRUE(StepUntil([&] { return closed.load() == 1; }));
    EXPECT_TRUE(second->network().ShownAdvertPath().empty());

    // Shown only after the second network's advert has closed, since both networks report the same
    // screen path.
    yandexAd->Show();
    ASSERT_TRUE(StepUntil([&] { return shown.load() == 1; }));
    EXPECT_EQ(third->network().ShownAdvertPath(), "SdkTestAds/AppOpen");
    close(third->network());
    ASSERT_TRUE(StepUntil([&] { return dismissed.load() == 1; }));
}

// ---- consent

struct ConsentSetup {
    const char* name;
    const char* dialog;
    bool windowed;
    bool form;  // a form is required
};
void PrintTo(const ConsentSetup& c, std::ostream* os) { *os << c.name; }
class ConsentForm : public OtherNetworks, public ::testing::WithParamInterface<ConsentSetup> {};

TEST_P(ConsentForm, ShowsWhereTheSettingSaysUntilAnAnswerIsKept) {
    const ConsentSetup& c = GetParam();
    Configure({{"consent", {{"dialog", c.dialog}}}});
    consent = std::make_unique<ConsentStandIn>(ctx, tmp.path(), c.windowed);
    std::atomic<int> updated{0}, dismissed{0};
    // Three states: 0 while waiting, 1 for success and -1 for an error, so a failed update ends
    // the wait and is caught by the next check.
    consent->RequestConsentInfoUpdate([&](const ConsentError& e) { updated = e ? -1 : 1; });
    EXPECT_FALSE(consent->CanRequestAds()) << "nothing is known before the update";
    ASSERT_TRUE(StepUntil([&] { return updated.load() != 0; }));
    EXPECT_EQ(updated.load(), 1);
    EXPECT_EQ(consent->formRequired(), c.form);
    EXPECT_EQ(consent->CanRequestAds(), !c.form);
    consent->LoadAndShowConsentFormIfRequired([&](const ConsentError& e) { dismissed = e ? -1 : 1; });
    world.StepFrames(2);
    EXPECT_EQ(consent->dialogShown(), c.form);
    if (c.form) {
        EXPECT_EQ(dismissed.load(), 0) << "answered only when the player answers";
        GameObject* root = nullptr;
        // The dialog is sought among the roots of the persistent scene, by name.
        for (GameObject* g : world.PersistentScene().GetRootGameObjects())
            if (g->name == ConsentDialog::ROOT) root = g;
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->transform->Find("Dialog/BtnConsent"), nullptr);
        // Refusing is the telling answer: it closes the form yet must still leave adverts
        // forbidden, so a closed form cannot be mistaken for consent.
        root->transform->Find("Dialog/BtnDoNotConsent")->gameObject->GetComponent<Button>()->onClick.Invoke();
        world.StepFrames(1);
        EXPECT_FALSE(consent->dialogShown());
        EXPECT_EQ(consent->answer(), "refused");
        EXPECT_FALSE(consent->CanRequestAds());
    }
    // Holds for every setup: where no form is required the callback still comes, within the two
    // frames stepped above.
    EXPECT_EQ(dismissed.load(), 1);

    // A new run over the same folder keeps the answer and asks for nothing.
    consent = std::make_unique<ConsentStandIn>(ctx, tmp.path(), c.windowed);
    updated = 0;
    consent->RequestConsentInfoUpdate([&](const ConsentError&) { updated = 1; });
    ASSERT_TRUE(StepUntil([&] { return updated.load() != 0; }));
    // After a refusal the two differ: no form is required any more, but adverts stay forbidden
    // because the kept answer is "refused". Setups that never needed a form may request adverts as
    // before.
    EXPECT_FALSE(consent->formRequired());
    EXPECT_EQ(consent->CanRequestAds(), !c.form);
}

// "window" asks only if there is a window, while "always" and "never" are each paired with the
// window state that would give the opposite result if it were consulted.
const ConsentSetup CONSENT_SETUPS[] = {
    {"WindowWithAWindow", "window", true, true},
    {"WindowHeadless", "window", false, false},
    {"Always", "always", false, true},
    {"Never", "never", true, false},
};
INSTANTIATE_TEST_SUITE_P(Settings, ConsentForm, ::testing::ValuesIn(CONSENT_SETUPS),
                         [](const ::testing::TestParamInfo<ConsentSetup>& p) { return std::string(p.param.name); });

TEST_F(OtherNetworks, ConsentErrorsComeFromTheSettings) {
    Configure({{"consent", {{"dialog", "always"}, {"requestDelay", 0.5}, {"updateError", "InternalError"}}}});
    consent = std::make_unique<ConsentStandIn>(ctx, tmp.path(), true);
    ConsentError got;
    std::atomic<bool> done{false};
    double start = ctx.clock.Now(), at = -1;
    consent->RequestConsentInfoUpdate([&](const ConsentError& e) {
        got = e;
        at = ctx.clock.Now();
        // Set last, so that once the wait sees it, the error and its time are already written.
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done.load(); }));
    EXPECT_EQ(got.text, "InternalError");
    // Only a non-zero code is asked for; the text is what must match the setting.
    EXPECT_NE(got.code, 0);
    EXPECT_NEAR(at - start, 0.5, 1.5 / 60);

    Configure({{"consent", {{"updateError", ""}, {"formError", "FormUnavailable"}}}});
    done = false;
    // Here done means success: an error leaves it false and the wait runs out. The update has to
    // pass first so that the later error can only come from the form.
    consent->RequestConsentInfoUpdate([&](const ConsentError& e) { done = !e; });
    ASSERT_TRUE(StepUntil([&] { return done.load(); }));
    done = false;
    consent->LoadAndShowConsentFormIfRequired([&](const ConsentError& e) {
        got = e;
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done.load(); }));
    EXPECT_EQ(got.text, "FormUnavailable");
    EXPECT_FALSE(consent->dialogShown());
    // A form that fails to load is no answer, so adverts stay forbidden.
    EXPECT_FALSE(consent->CanRequestAds());
}

// Each refused change must return false; the two messages checked name the full dotted path of the
// offending key.
TEST_F(OtherNetworks, SettingsRefuseUnknownKeysAndBadValuesOfTheNewSections) {
    std::string error;
    EXPECT_FALSE(ctx.settings.Apply({{"networks", {{"admob", {{"appOpen", {{"fill", 2.0}}}}}}}}, &error));
    EXPECT_EQ(error, "networks.admob.appOpen.fill must be within 0..1");
    EXPECT_FALSE(ctx.settings.Apply({{"consent", {{"dialog", "sometimes"}}}}, &error));
    // The fill of 1.0 is itself within range; the refusal is for the banner section, which this
    // network does not have, so the message stops at that key.
    EXPECT_FALSE(ctx.settings.Apply({{"networks", {{"yandex", {{"banner", {{"fill", 1.0}}}}}}}}, &error));
    EXPECT_EQ(error, "unknown setting networks.yandex.banner");
    // The refused "sometimes" must leave no trace: the dialog setting still reads "window".
    EXPECT_EQ(ctx.settings.Consent().dialog, "window");
}

}  // namespace
