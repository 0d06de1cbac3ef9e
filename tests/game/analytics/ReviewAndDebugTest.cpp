// The review prompt's rules (prepared, then shown once; "info is not ready" when asked early; the
// service's errors logged) and the hidden debug overlay (nothing at CLICK_LIMIT taps, open at the
// next one; its text line by line; the "debugPanel" preference).
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/analytics/DebugManager.h"
#include "game/analytics/MossgroveReviewManager.h"
#include "game/analytics/TextDebug.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

// Log counts in these tests are cumulative: each refused `ShowReview` adds one more of this exact
// text, so the expected values climb 1, 2, 3 within one test.
const char* NOT_READY = "info is not ready, please run PrepareReview() first!";

class ReviewPrompt : public AnalyticsTest {
protected:
    // Call this first in each test, since `review` is null until then. The service settings go to
    // `Run` before the component is created, and the one frame afterwards lets it start.
    void Start(const json& services = nullptr) {
        Run(false, services);
        review = GameObject::Create("MossgroveReviewManager")->AddComponent<MossgroveReviewManager>();
        Frames(1);
    }
    MossgroveReviewManager* review = nullptr;
};

// Frames here last 1/60 s, so with a delay of 1.0 the first 30 frames reach only 0.5 s and the
// prompt is refused. The next 40 bring the total to about 1.17 s, by which time `info` is set.
TEST_F(ReviewPrompt, APromptNeedsAPreparationThatHasFinishedAndEachPreparationAllowsOne) {
    Start({{"review", {{"requestDelay", 1.0}}}});
    EXPECT_EQ(&Service<IReview>::Get(), review);
    review->ShowReview();
    EXPECT_EQ(Logged(NOT_READY), 1) << "asked before any preparation";

    Service<IReview>::Get().StartPrepareReview();  // as level index 1 is loaded
    Frames(30);
    review->ShowReview();
    EXPECT_EQ(Logged(NOT_READY), 2) << "won before the preparation finished: no prompt";
    Frames(40);
    ASSERT_TRUE(review->info);
    review->ShowReview();
    // The launch may take some frames to report back, so this polls for up to ten and stops at the
    // first success line.
    for (int i = 0; i < 10 && Logged("Call review success!") == 0; ++i) Frames(1);
    EXPECT_EQ(Logged("Call review success!"), 1);
    EXPECT_FALSE(review->info) << "cleared after the prompt";
    // One launch in total shows that the two refused calls never reached the service.
    EXPECT_EQ(Services::ReviewStandInOrNull()->launches(), 1);
    review->ShowReview();
    EXPECT_EQ(Logged(NOT_READY), 3) << "one prompt per preparation";
}

// Fails each of the two stages in turn. A failed request leaves `info` unset, so the following
// `ShowReview` is refused just as if nothing had been prepared.
TEST_F(ReviewPrompt, TheServicesErrorsAreLoggedByName) {
    Start({{"review", {{"requestError", "PlayStoreNotFound"}}}});
    review->PrepareReview();
    Frames(5);
    EXPECT_FALSE(review->info) << "an error keeps nothing";
    review->ShowReview();
    EXPECT_EQ(Logged(NOT_READY), 1);

    // The second half needs a request that succeeds and a launch that fails. The assert stops the
    // test if the new settings are refused, as the rest would otherwise run against the old ones.
    ASSERT_TRUE(Services::Configure({{"review", {{"requestError", ""}, {"launchError", "ErrorLaunchingFlow"}}}})["ok"].get<bool>());
    review->PrepareReview();
    Frames(5);
    ASSERT_TRUE(review->info);
    review->ShowReview();
    Frames(5);
    EXPECT_EQ(Logged("ErrorLaunchingFlow"), 1);
    EXPECT_EQ(Logged("Call review success!"), 0);
    // A failed launch uses up the preparation too, so another prompt needs a new `PrepareReview`.
    EXPECT_FALSE(review->info);
}

class DebugOverlay : public AnalyticsTest {
protected:
    // The root stays inactive while the fields are wired, so that the components wake only once
    // their references are set. Activating it earlier would wake `DebugManager` with null members.
    void Build() {
        Run();
        GameObject* root = CreateUiObject("CanvasDebug");
        root->SetActive(false);
        manager = root->AddComponent<DebugManager>();
        manager->debugConsole = CreateUiObject("DebugConsole", root->transform);
        manager->canvasGroupGameplay = manager->debugConsole->AddComponent<CanvasGroup>();
        manager->textDebugGroup = CreateUiObject("TextDebugGroup", manager->debugConsole->transform);
        text = manager->textDebugGroup->AddComponent<TextDebug>();
        text->txtDebug = manager->textDebugGroup->AddComponent<Text>();
        manager->debugButtonGroup = CreateUiObject("DebugButtonGroup", manager->debugConsole->transform);
        GameObject* show = CreateUiObject("BtnShowDebugPanel", manager->debugButtonGroup->transform);
        manager->buttonShowDebugPanel = show->AddComponent<Button>();
        // The panel hangs from the root and not from the console, so its visibility doesn't depend
        // on the console being active.
        manager->debugPanel = CreateUiObject("DebugPanel", root->transform);
        root->SetActive(true);
        Frames(1);
    }
    DebugManager* manager = nullptr;
    TextDebug* text = nullptr;
};

TEST_F(DebugOverlay, ItStartsHiddenAndOpensAtTheTapAfterTheLimit) {
    Build();
    EXPECT_FALSE(manager->textDebugGroup->activeSelf());
    EXPECT_FALSE(manager->debugPanel->activeSelf());
    EXPECT_FALSE(manager->debugButtonGroup->activeSelf());
    EXPECT_FALSE(manager->buttonShowDebugPanel->gameObject->activeSelf());
    EXPECT_FALSE(manager->canvasGroupGameplay->enabled());
    // `activeSelf` reads an object's own flag, while `activeInHierarchy` also needs every ancestor
    // active. The tap checks use the second, so they cover the console above the text group as
    // well.
    for (int tap = 1; tap <= DebugManager::CLICK_LIMIT; ++tap) {
        manager->ClickActiveDebug();
        EXPECT_FALSE(manager->textDebugGroup->activeInHierarchy()) << "tap " << tap;
    }
    manager->ClickActiveDebug();
    EXPECT_TRUE(manager->textDebugGroup->activeInHierarchy());
    EXPECT_TRUE(manager->debugConsole->activeSelf());
    manager->ClickActiveDebug();
    EXPECT_TRUE(manager->textDebugGroup->activeInHierarchy()) << "and stays open";
    // Counting goes on after the overlay has opened: CLICK_LIMIT silent taps, the opening one and
    // one more make CLICK_LIMIT + 2.
    EXPECT_EQ(manager->_clickCount, DebugManager::CLICK_LIMIT + 2);

    manager->ShowDebugPanel();
    EXPECT_TRUE(manager->debugPanel->activeSelf());
    // The fallback of -1 tells a preference that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("debugPanel", -1), 1);
    manager->HideDebugPanel();
    EXPECT_FALSE(manager->debugPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("debugPanel", -1), 0);
}

TEST_F(DebugOverlay, TheTextShowsTheClockTheClaimFlagsTheAdaptersAndTheAppendedLines) {
    Build();
    // Compared character for character, so the spelling and the space before each line break must
    // match what `GetDebugText` builds.
    const std::string ADS =
        "ironsource inter availble = False \n"
        "ironsource inter is showing ads = False \n"
        "ironsource reward availble = False \n"
        "ironsource reward is showing ads = False \n"
        "ironsource reward last load ads = 0 \n"
        "ironsource reward available = False \n";
    // `debugText` is static and outlives a test. It is emptied here and again at the end so that
    // no lines leak from one test into another.
    TextDebug::debugText.clear();
    // `Build` has already run one frame, so 29 more make 30, and 30/60 gives the 0.5 on the clock
    // line.
    Frames(29);  // 0.5 s
    EXPECT_EQ(text->GetDebugText(), "0.5 \n\n" + ADS + "\n") << "no record: no claim lines";

    GameSystem::userdata = std::make_unique<UserData>();
    GameSystem::userdata->dailyRewardInfo->hasClaim = std::vector<bool>{true, false};
    // The appended text follows the ad lines and one line break. Its own leading break then makes
    // the blank line seen in the expected string.
    TextDebug::debugText = "\nrewarded ads failed: no fill";
    EXPECT_EQ(text->GetDebugText(),
              "0.5 \n\nhas claim 0 = True\nhas claim 1 = False\n" + ADS + "\n\nrewarded ads failed: no fill");
    GameSystem::userdata->dailyRewardInfo->hasClaim = std::vector<bool>{};
    EXPECT_EQ(text->GetDebugText(), "0.5 \n\n" + ADS + "\n\nrewarded ads failed: no fill")
        << "no flags: straight from the clock line to the ad lines";
    // The `<=` gives CLICK_LIMIT + 1 taps, the number that opens the overlay. Until then the test
    // calls `GetDebugText` directly, because the hidden text isn't relied on to refresh.
    for (int i = 0; i <= DebugManager::CLICK_LIMIT; ++i) manager->ClickActiveDebug();
    Frames(1);
    EXPECT_EQ(text->txtDebug->text(), text->GetDebugText()) << "once open, the text follows every frame";
    TextDebug::debugText.clear();
}

}  // namespace
