// The banner flow: which of the two bottom banners shows, with and without a gift popup open,
// the fallback on and off, the renewal of the collapsible request, and the screens' switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/CollapsibleBannerFlow.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "tests/game/ads/BannerFakes.h"

namespace {
using namespace MossgroveGames;
using namespace bannertest;

// Drives a CollapsibleBannerFlow in a small world with a faked collapsible banner and faked remote
// values, and checks which bottom banner ends up on screen. A test raises load results through
// Event, switches the gift popup or the strip, steps frames where time matters, and reads the
// outcome through Shown. The fakes live as long as the fixture while the world is rebuilt, so
// table-driven tests call TearDown and SetUp per case and reset what the fakes remember. Log lines
// are checked too, because they tell a fresh show from a banner that simply stayed.
class BannerFlowTest : public ::testing::Test {
public:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        world = std::make_unique<World>("banners");
        normalObject = GameObject::Create("Banner");
        normal = normalObject->AddComponent<IronsourceBanner>();
        normal->showDebug = false;
        gift = GameObject::Create("PopupGift");
        // Inactive stands for a closed gift popup, the starting state of every test; a test that
        // needs it open activates it after SetUp.
        gift->SetActive(false);
        strip = GameObject::Create("CanvasBanner");
        strip->SetActive(false);
        GameObject* g = GameObject::Create("CollapsibleBannerFlow");
        // Kept inactive while its references are filled in, so that the flow wakes at
        // SetActive(true) with the strip, the gift list and the normal banner already in place.
        g->SetActive(false);
        flow = g->AddComponent<CollapsibleBannerFlow>();
        flow->canvasBanner = strip;
        flow->popupGifts = {gift};
        flow->ironsourceBanner = normal;
        g->SetActive(true);
        Step();  // the flow's Start
    }
    // The world goes first, so whatever is logged while its objects are destroyed still stays off
    // the console. The table tests also call this in mid-test, and the framework calls it once
    // more at the end.
    void TearDown() override {
        world.reset();
        Debug::SetConsoleEnabled(true);
    }
    // Advances by fixed frames of 1/60 s, so game time depends on the number of frames and not on
    // the machine: 2400 frames make 40 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0 / 60);
    }

    // The adapters' load results as they reach the flow.
    void Event(const std::string& e) {
        // Each successful load sets the availability flag before raising its event, since a
        // listener may ask for availability while it handles the event. A failure clears the flag
        // first for the same reason.
        if (e == "collapsible") {
            collapsible.available = true;
            ICollapsibleBanner::onCollapsibleAdsLoaded.Invoke();
        } else if (e == "collapsibleFails") {
            collapsible.available = false;
            ICollapsibleBanner::onCollapsibleAdsFailed.Invoke();
        } else if (e == "normal") {
            normal->available = true;
            IronsourceManager::onNormalBannerAdsLoaded.Invoke();
        } else {
            // FAIL returns from this helper alone; the calling test is marked failed but carries
            // on with its next step.
            FAIL() << "no event " << e;
        }
    }
    // What the player sees at the bottom.
    std::string Shown() const {
        // Two banners at once get a word of their own that no test expects, so an overlap fails
        // the comparison instead of passing as one of the two.
        if (collapsible.visible && normal->isShowingAds) return "both";
        if (collapsible.visible) return "collapsible";
        if (normal->isShowingAds) return "normal";
        return "none";
    }

    // The fakes are declared before the world and so outlive it on destruction. They also survive
    // a TearDown and SetUp inside a test, keeping their values from the case before.
    FakeRemote remote;
    FakeCollapsible collapsible;
    std::unique_ptr<World> world;
    // These point to objects of the current world. TearDown does not clear them and SetUp assigns
    // all of them anew, so a copy taken before a rebuild must not be used after it.
    GameObject* normalObject = nullptr;
    IronsourceBanner* normal = nullptr;
    GameObject* gift = nullptr;
    GameObject* strip = nullptr;
    CollapsibleBannerFlow* flow = nullptr;
};

TEST_F(BannerFlowTest, ChoosesTheBottomBannerByGiftPopupFallbackAndLoadOrder) {
    // The two lists run in parallel: shownAfterEach[i] is what must be on screen right after
    // events[i], so they need the same length.
    struct Case {
        const char* name;
        bool giftOpen, enabled, fallback;
        std::vector<std::string> events;
        std::vector<std::string> shownAfterEach;
    } cases[] = {
        {"no gift popup: a loaded collapsible is not shown, the normal one is", false, true, true,
         {"collapsible", "normal"}, {"none", "normal"}},
        {"no gift popup: a later collapsible does not take the normal one's place", false, true, true,
         {"normal", "collapsible"}, {"normal", "normal"}},
        {"gift popup, fallback on: the normal stands in until the collapsible loads", true, true, true,
         {"normal", "collapsible"}, {"normal", "collapsible"}},
        {"gift popup: a normal load never replaces a loaded collapsible", true, true, true,
         {"collapsible", "normal"}, {"collapsible", "collapsible"}},
        {"gift popup, fallback off: the normal one does not stand in", true, true, false,
         {"normal", "collapsible"}, {"none", "collapsible"}},
        {"gift popup, fallback on: a failed collapsible gives way to a loaded normal", true, true, true,
         {"collapsible", "normal", "collapsibleFails"}, {"collapsible", "collapsible", "normal"}},
        {"gift popup, fallback off: a failed collapsible leaves the choice as it was", true, true, false,
         {"collapsible", "normal", "collapsibleFails"}, {"collapsible", "collapsible", "collapsible"}},
        {"gift popup, fallback on: a failure with no normal advert shows nothing", true, true, true,
         {"collapsibleFails"}, {"none"}},
        {"collapsible disabled: only the normal banner ever shows", true, false, true,
         {"collapsible", "normal", "collapsible", "collapsibleFails"}, {"none", "normal", "normal", "normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so that world is dropped first. The fake's
        // flags are cleared while no flow exists, and the new one starts with nothing loaded or
        // visible.
        TearDown();
        collapsible.available = collapsible.visible = false;
        SetUp();
        remote.values.COLLAPSIBLE_BANNER_ENABLED = c.enabled;
        remote.values.COLLAPSIBLE_FALLBACK_ENABLED = c.fallback;
        gift->SetActive(c.giftOpen);
        // Created after SetUp and within the loop body, so the counts below cover the events of
        // this case alone.
        LogCapture log;
        for (size_t i = 0; i < c.events.size(); ++i) {
            Event(c.events[i]);
            EXPECT_EQ(Shown(), c.shownAfterEach[i]) << "after " << c.events[i];
        }
        // "show collapsible 1" exactly when a collapsible load put it on screen; the gift check
        // names the open popup whenever a load result asked it.
        int shownByLoad = 0;
        bool asked = false;
        for (size_t i = 0; i < c.events.size(); ++i) {
            // Takes the event and the result together. For collapsible, normal, collapsibleFails
            // with the fallback off, the screen reads collapsible three times, yet the count is 1,
            // because the later two events merely left it there.
            shownByLoad += c.events[i] == "collapsible" && c.shownAfterEach[i] == "collapsible";
            // A failure on its own does not ask about the gift popup, so the case with the single
            // event collapsibleFails expects neither of the two check messages.
            asked |= c.events[i] != "collapsibleFails";
        }
        EXPECT_EQ(log.Count("show collapsible 1"), shownByLoad);
        // With the collapsible disabled neither message may appear, even with the popup open: the
        // flow must not get as far as the gift check.
        EXPECT_EQ(log.ContainsSubstring("Check ShouldShowCollapsibleBanner = true PopupGift"), c.giftOpen && c.enabled && asked);
        EXPECT_EQ(log.Contains("Check ShouldShowCollapsibleBanner = false"), !c.giftOpen && c.enabled && asked);
    }
}

TEST_F(BannerFlowTest, HidingTheStripKeepsTheChoiceAndACollapsibleComesBackOnlyWithAGiftPopup) {
    // Normal chosen: hidden with the strip, back with it.
    Event("normal");
    flow->SetBannerVisible(false);
    EXPECT_EQ(Shown(), "none");
    EXPECT_FALSE(strip->activeSelf());
    flow->SetBannerVisible(true);
    EXPECT_EQ(Shown(), "normal");
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(flow->currentShowBanner, BannerType::Normal);

    // A normal load while hidden chooses it but keeps it hidden.
    flow->SetBannerVisible(false);
    // The strip is hidden here, so the load may update the choice but must not put anything on
    // screen until SetBannerVisible(true).
    Event("normal");
    EXPECT_EQ(Shown(), "none");
    flow->SetBannerVisible(true);
    EXPECT_EQ(Shown(), "normal");

    // Collapsible chosen while the gift popup was open; shown again only while one is.
    gift->SetActive(true);
    // The collapsible takes over from the normal banner already chosen, which it may do because
    // the popup is open.
    Event("collapsible");
    EXPECT_EQ(Shown(), "collapsible");
    flow->SetBannerVisible(false);
    gift->SetActive(false);
    // Capturing starts before both of the following show calls, so the single "show collapsible 3"
    // expected below also proves that the call with the popup closed did not log one.
    LogCapture log;
    flow->SetBannerVisible(true);
    // Normal loads were reported earlier, yet the normal banner does not step in: the choice is
    // still the collapsible, which lacks its popup.
    EXPECT_EQ(Shown(), "none");
    EXPECT_TRUE(strip->activeSelf()) << "the strip follows the screens whatever is in it";
    gift->SetActive(true);
    // The strip is visible already, so this repeated true must look at the popup again and not
    // return early as a call without change.
    flow->SetBannerVisible(true);
    EXPECT_EQ(Shown(), "collapsible");
    EXPECT_EQ(log.Count("show collapsible 3"), 1);
    EXPECT_EQ(flow->currentShowBanner, BannerType::Collapsible);
}

TEST_F(BannerFlowTest, NothingChosenYetShowsNothingButTheStrip) {
    flow->SetBannerVisible(true);
    EXPECT_EQ(Shown(), "none");
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(flow->currentShowBanner, BannerType::None);
}

TEST_F(BannerFlowTest, RenewsTheCollapsibleRequestEveryIntervalEnabledOrNot) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        TearDown();
        collapsible.uuid = 0;
        collapsible.loadedWithId.clear();
        collapsible.loadedAt.clear();
        // Set before SetUp so that the new flow begins with 40; the pass before left the interval
        // at 10.
        remote.values.COLLAPSIBLE_BANNER_INTERVAL = 40;
        remote.values.COLLAPSIBLE_BANNER_ENABLED = enabled;
        SetUp();
        flow->SetBannerVisible(false);  // renewed whether or not banners are wanted
        // The first renewal comes just after 40 s of the run, then every 40 s.
        while (Time::timeAsDouble < 40 - 1e-6) Step();
        // The message is evaluated only if the check fails, so loadedAt[0] is not touched while
        // the list is empty as expected.
        EXPECT_TRUE(collapsible.loadedWithId.empty()) << "renewed at " << collapsible.loadedAt[0];
        // 135 lies between the fourth renewal at 130 and a fifth due at 140, which is why exactly
        // four are expected.
        while (Time::timeAsDouble < 135) {
            Step();
            // The interval is read at each renewal, for the one after it.
            if (collapsible.loadedAt.size() == 2) remote.values.COLLAPSIBLE_BANNER_INTERVAL = 10;
        }
        ASSERT_EQ(collapsible.loadedAt.size(), 4u);
        // The interval drops to 10 just after the second renewal at 80, when the third is already
        // set for 120. That third renewal reads the 10, which puts the fourth at 130.
        const double want[] = {40, 80, 120, 130};
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(collapsible.loadedAt[i], want[i] + 1e-6) << "renewal " << i;
            // 0.05 s is three frames of slack for a renewal that fires on the first frame past its
            // due time.
            EXPECT_LT(collapsible.loadedAt[i], want[i] + 0.05) << "renewal " << i;
        }
        EXPECT_EQ(collapsible.loadedWithId, (std::vector<int>{1, 2, 3, 4})) << "each load carries a fresh id";
    }
}

TEST_F(BannerFlowTest, ScreenSwitchesMoveTheMrecAndTheStrip) {
    // Each screen's calls as its popup makes them, in order; then what the player sees.
    using Call = std::function<void(CollapsibleBannerFlow&)>;
    Call mrecOn = [](CollapsibleBannerFlow& f) { f.SetMrecVisible(true, MrecPosition::Bottom); };
    Call mrecOff = [](CollapsibleBannerFlow& f) { f.SetMrecVisible(false, MrecPosition::Bottom); };
    Call bannerOn = [](CollapsibleBannerFlow& f) { f.SetBannerVisible(true); };
    Call bannerOff = [](CollapsibleBannerFlow& f) { f.SetBannerVisible(false); };
    // The rows show that order matters. In the first, bannerOn after mrecOn leaves both on screen;
    // in the win popup row the closing mrecOn hides the banner; in the level selection row the
    // last mrecOff brings it back.
    struct Case {
        const char* screen;
        bool mrecProvided, mrecHasView;
        std::vector<Call> calls;
        bool mrecShown, bannerShown;
    } cases[] = {
        {"gameplay shown, before its normal canvas", true, true, {mrecOn, bannerOn}, true, true},
        {"gameplay with its normal canvas", true, true, {mrecOn, bannerOn, mrecOff}, false, true},
        {"win popup opens", true, true, {mrecOn, bannerOn, mrecOff, mrecOn}, true, false},
        {"congratulation", true, true, {mrecOn, bannerOn, mrecOff, bannerOff}, false, false},
        {"level selection opens and closes", true, true, {mrecOff, mrecOn, mrecOff}, false, true},
        {"no MREC in the scene: the banner shows instead", false, true, {bannerOff, mrecOn}, false, true},
        {"an MREC without its view: the banner shows instead", true, false, {bannerOff, mrecOn}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();
        SetUp();
        // The flow is not handed the fake and has to find it by itself; an empty pointer is the
        // scene without an MREC.
        std::unique_ptr<FakeMrec> mrec;
        if (c.mrecProvided) {
            mrec = std::make_unique<FakeMrec>();
            mrec->view = c.mrecHasView;
        }
        // Gives the flow a normal banner to show, as the popup is closed; without it bannerShown
        // could not become true in any row.
        Event("normal");
        for (const Call& call : c.calls) call(*flow);
        EXPECT_EQ(mrec && mrec->visible, c.mrecShown);
        if (mrec && c.mrecShown) EXPECT_EQ(mrec->position, MrecPosition::Bottom);
        EXPECT_EQ(normal->isShowingAds, c.bannerShown);
        EXPECT_EQ(strip->activeSelf(), c.bannerShown);
    }
}

TEST_F(BannerFlowTest, TheFlowIsTheScreensBannerService) {
    EXPECT_EQ(&Service<IBanners>::Get(), static_cast<IBanners*>(flow));
    EXPECT_EQ(CollapsibleBannerFlow::Instance, flow);
    // Destroying the flow must withdraw it from both places, leaving callers the null service
    // instead of a dangling pointer.
    world.reset();
    EXPECT_EQ(&Service<IBanners>::Get(), &IBanners::Null());
    EXPECT_EQ(CollapsibleBannerFlow::Instance, nullptr);
    SetUp();
}

}  // namespace
