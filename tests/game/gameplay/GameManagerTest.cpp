// The session controller: play states, level numbers and their wrap, what a level start shows and
// reports, restart, undo, skip and previous with their saves, and the small gameplay buttons.
#include "tests/game/gameplay/GameplayFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ButtonGameplayReplay.h"
#include "game/gameplay/ButtonGameplaySelectLevel.h"
#include "game/gameplay/ButtonGameplaySetting.h"
#include "game/gameplay/FlagPaintColor.h"

namespace {
// Keys are numbered from 0, so a repeated call tops the map up instead of adding to it: AddFlags
// with 2 and then with 3 leaves three entries, not five.
void AddFlags(UserData& u, int n) {
    for (int i = 0; i < n; ++i) (*u.countryLib)["COUNTRY" + std::to_string(i)] = LevelState();
}
}  // namespace

TEST_F(GameplayTest, PlayStatesFollowTheLevelLife) {
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Prepare);
    // Activated by hand instead of through Boot, so that the single frames of the start can be
    // looked at.
    gm->gameObject->SetActive(true);
    Step(1);  // the controller's first frame asks for level 0; the template comes a frame later
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Prepare);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);
    Step(1);
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->countryData.countryName, "Linestan");

    gm->Lose();
    gm->Lose();
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Lose);
    EXPECT_EQ(calls.Count("level_failed 0"), 1) << "the second Lose reports nothing";
    EXPECT_EQ(calls.Count("track lose 0"), 1);
    // Back to Playing, since a finished level would not accept the Win that follows.
    gm->RestartLevel();
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
    gm->Win();
    // Like Lose, a second Win is ignored: the passed event and the adjust call are each counted
    // once.
    gm->Win();
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Win);
    EXPECT_EQ(calls.Count("level_passed 0"), 1);
    EXPECT_EQ(calls.Count("adjust pass"), 1);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);

    // A cached template starts within the call.
    gm->LoadLevelAndStartGame(0);
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
}

TEST_F(GameplayTest, LevelThatNeverLoadsStaysInPrepareWithThePenParked) {
    // A name with no level behind it, so the load fails and no copy is ever created.
    SetLevels({"Nowhere"});
    Boot();
    Advance(1.0);
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Prepare);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);
    // The palette opens as part of a level start, so its absence shows that no start took place.
    EXPECT_EQ(calls.Count("palette show"), 0);
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1) << "the catalogue reports the failure";
    Press();
    Advance(0.5);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor) << "nothing can be drawn";
}

TEST_F(GameplayTest, LevelNumbersWrapButCurrentLevelIndexKeepsTheNumberGiven) {
    Boot();
    struct Case {
        // The list holds three levels, so 3 maps to entry 0 and 7 to entry 1.
        int level;
        const char* country;
    } cases[] = {{1, "Onlylines"}, {2, "Speedway"}, {3, "Linestan"}, {7, "Onlylines"}};
    for (const Case& c : cases) {
        StartLevel(c.level);
        EXPECT_EQ(gm->currentLevelIndex(), c.level);
        ASSERT_NE(Level(), nullptr);
        EXPECT_EQ(Level()->countryData.countryName, c.country) << "level " << c.level;
    }
    EXPECT_EQ(calls.Count("level_start 7"), 1) << "reported with the unwrapped number";
}

TEST_F(GameplayTest, LevelStartShowsTutorialOnLevelZeroAndPreparesReviewOnLevelOne) {
    Boot();
    // From then on the pen decides every frame; check right at the start.
    gm->popupTapAndHoldTutorial->SetActive(false);
    // Boot has already cached this template, so the level starts within the call and the popup can
    // be checked before a frame passes.
    gm->LoadLevelAndStartGame(0);
    EXPECT_TRUE(gm->popupTapAndHoldTutorial->activeSelf());
    EXPECT_EQ(calls.Count("review prepare"), 0);
    gm->popupTapAndHoldTutorial->SetActive(false);
    StartLevel(1);
    EXPECT_FALSE(gm->popupTapAndHoldTutorial->activeSelf());
    EXPECT_EQ(calls.Count("review prepare"), 1);
    // The count stays at 1: the review is prepared on level 1 alone, not from level 1 onward.
    StartLevel(2);
    EXPECT_FALSE(gm->popupTapAndHoldTutorial->activeSelf());
    EXPECT_EQ(calls.Count("review prepare"), 1);
}

TEST_F(GameplayTest, LevelStartReportsInOrderWithFlagsDrawnForTracking) {
    AddFlags(Record(), 4);
    Boot();
    // Drops what Boot reported, so that only the second start is compared.
    calls.Clear();
    StartLevel(0);
    // Cached template: the level starts inside the call, before the reports.
    std::vector<std::string> expected = {"palette hide", "show gameplay", "remember data Linestan", "zoom in",
                                         "palette hide", "level_start 0", "adjust start", "track start 4"};
    // The whole list is compared, so a call added to or moved within a level start must be changed
    // here too. The 4 in the tracking entry is the number of flags, while level_start carries the
    // level number.
    EXPECT_EQ(calls.calls, expected);
}

TEST_F(GameplayTest, ReminderPopupAndZoomDependOnFlagsDrawn) {
    seams->showRemember = true;
    // Two flags lie just below the limit; the next call raises the total to three and the reminder
    // appears.
    AddFlags(Record(), 2);
    Boot();
    EXPECT_EQ(calls.Count("remember show"), 0) << "exactly two flags drawn: no reminder";
    EXPECT_EQ(calls.Count("zoom in"), 1) << "and the camera zooms in at once";
    AddFlags(Record(), 3);
    calls.Clear();
    StartLevel(1);
    EXPECT_EQ(calls.Count("remember show"), 1);
    EXPECT_EQ(calls.Count("zoom in"), 0);
    // The delay is about 2 s of unscaled time: nothing has happened at 1.95 s, and the zoom has
    // come at 2.05 s.
    Time::timeScale = 0;  // the delayed zoom ignores the time scale
    Advance(1.95);
    EXPECT_EQ(calls.Count("zoom in"), 0);
    Advance(0.1);
    EXPECT_EQ(calls.Count("zoom in"), 1);
}

TEST_F(GameplayTest, HintButtonNeedsThreeFlagsAndCountryNameIsUpperCase) {
    GameObject* textObj = GameObject::Create("TxtCountry");
    // Assigned before Boot, because the name is written when a level starts.
    gm->txtCountry = textObj->AddComponent<Text>();
    AddFlags(Record(), 2);
    Boot();
    EXPECT_FALSE(gm->watchAdsHint->activeSelf());
    EXPECT_EQ(gm->txtCountry->text(), "LINESTAN");
    AddFlags(Record(), 3);
    StartLevel(1);
    EXPECT_TRUE(gm->watchAdsHint->activeSelf());
}

TEST_F(GameplayTest, SkipButtonFollowsTheLossesInARow) {
    Record().loseCount = 5;
    Boot();
    EXPECT_FALSE(gm->skiplevel->activeSelf()) << "never right after start-up";
    EXPECT_EQ(Record().loseCount, 0) << "start-up resets the counters";
    // The losses are set after Boot, which clears them. One loss is too few for the button and two
    // are enough.
    Record().loseCount = 1;
    StartLevel(0);
    EXPECT_FALSE(gm->skiplevel->activeSelf());
    gm->RestartLevel();
    EXPECT_FALSE(gm->skiplevel->activeSelf());
    Record().loseCount = 2;
    gm->RestartLevel();
    EXPECT_TRUE(gm->skiplevel->activeSelf());
    // A fresh start keeps the button as well: it follows the count in the record, not the way the
    // level was started.
    StartLevel(0);
    EXPECT_TRUE(gm->skiplevel->activeSelf());
}

TEST_F(GameplayTest, SkipLevelRaisesLevelAndMaxLevelAndSaves) {
    Record().level = 4;
    Record().maxLevel = 4;
    Boot();
    // Must come after Boot, which would reset it, or the later check for 0 would prove nothing.
    Record().loseCount = 3;
    gm->SkipLevel();
    EXPECT_EQ(Record().level, 5);
    EXPECT_EQ(Record().maxLevel, 5);
    EXPECT_EQ(Record().loseCount, 0);
    EXPECT_FALSE(gm->skiplevel->activeSelf());
    // Reads the stored record, because changing the live one alone would be lost on the next run.
    UserData saved = Saved();
    EXPECT_EQ(saved.level, 5);
    EXPECT_EQ(saved.maxLevel, 5);
    EXPECT_EQ(saved.loseCount, 0);
    EXPECT_EQ(gm->currentLevelIndex(), 5);
    Step(1);
    EXPECT_EQ(Level()->countryData.countryName, "Speedway");  // 5 mod 3
    // Below maxLevel the maximum stays.
    Record().level = 1;
    Record().maxLevel = 9;
    // Level 1 becomes 2, still below 9, so the maximum must not be pulled down.
    gm->SkipLevel();
    EXPECT_EQ(Saved().maxLevel, 9);
}

TEST_F(GameplayTest, PreviousLevelFromZeroWrapsToTheLastLevelOfTheListAndSaves) {
    Boot();
    Record().maxLevel = 7;
    // One below 0 would be -1; with three levels in the list it becomes 2, the last index.
    gm->PrevisourLevel();
    EXPECT_EQ(Record().level, 2);
    EXPECT_EQ(Saved().level, 2);
    EXPECT_EQ(Saved().maxLevel, 7) << "untouched";
    Step(1);
    EXPECT_EQ(Level()->countryData.countryName, "Speedway");
    // Away from zero it is a plain step back, from 2 to 1.
    gm->PrevisourLevel();
    EXPECT_EQ(Saved().level, 1);
}

TEST_F(GameplayTest, RestartAfterLossKeepsTheOutlinesAndReportsARestart) {
    Boot();
    DrawLines();
    for (int i = 0; i < 2; ++i) PickAndDraw(2);  // both areas blue: lost
    ASSERT_EQ(gm->gamePlayState(), GamePlayState::Lose);
    // The plain pointer is used only for comparison. The handle can be asked later whether the
    // object still exists.
    LevelDrawFlag* lost = Level();
    Handle<LevelDrawFlag> lostHandle = lost;
    calls.Clear();
    gm->RestartLevel();
    EXPECT_NE(Level(), lost);
    // The new copy starts at element 3, the first colour area, so the three outlines need not be
    // drawn again.
    EXPECT_EQ(Level()->current(), 3);
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);
    EXPECT_EQ(calls.Count("palette show"), 1);
    EXPECT_EQ(calls.Count("show canvas"), 1);
    EXPECT_EQ(calls.Count("level_start 0 restart"), 1);
    EXPECT_EQ(calls.Count("track start 0"), 0) << "no tracking on a restart";
    Step(1);
    EXPECT_FALSE(lostHandle) << "the lost copy is destroyed";
    // The right colours for the two areas, which shows that the restarted copy can be played to
    // the end.
    PickAndDraw(0);
    PickAndDraw(1);
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Win);
}

// A restart does not reset the start time, and time with a scale of 0 does not count. The loss
// reports 2 s; the win reports those 2 s plus 1 s after the pause, without the 5 s in between.
TEST_F(GameplayTest, TimeSpentIsScaledTimeSinceTheLevelStartIncludingRestarts) {
    Boot();
    Advance(2.0);
    gm->Lose();
    gm->RestartLevel();
    Time::timeScale = 0;  // the settings popup
    Advance(5.0);
    Time::timeScale = 1;
    Advance(1.0);
    gm->Win();
    ASSERT_EQ(analytics->seconds.size(), 2u);
    EXPECT_NEAR(analytics->seconds[0], 2.0f, 0.02f);
    EXPECT_NEAR(analytics->seconds[1], 3.0f, 0.02f);
}

TEST_F(GameplayTest, UndoWhileTheBrushWaitsForAColourStepsBackToThePreviousElement) {
    Boot();
    DrawLines();  // elements 0..2 drawn, element 3 waits for a colour
    ASSERT_EQ(Level()->current(), 3);
    ASSERT_EQ(pen->penState, PenState::WaitForPickColor);
    ASSERT_TRUE(ButtonGameplayReplay::CanUndo());
    FlagPaintElement* waiting = Current();
    gm->ConTrolZ();  // no stroke: at once
    EXPECT_EQ(Level()->current(), 2);
    EXPECT_FALSE(waiting->gameObject->activeSelf());
    FlagPaintElement* back = Current();
    EXPECT_TRUE(back->gameObject->activeSelf());
    // The sprite is switched off and the guide stripe is on again, so the element looks undrawn
    // and can be drawn anew.
    EXPECT_FALSE(back->spriteRenderer()->enabled());
    EXPECT_TRUE(back->stripe->gameObject->activeSelf());
    // Element 2 is a line and lines are drawn in black, so the pen is ready without a colour being
    // picked.
    EXPECT_EQ(pen->penState, PenState::NotDrawing);
    ASSERT_NE(drawManager->line(), nullptr);
    EXPECT_EQ(drawManager->line()->startColor, Color::Black());
}

TEST_F(GameplayTest, UndoWithABrushReadyRedoesTheColourAreaAfterTheFade) {
    Boot();
    DrawLines();
    // With a colour picked the undo applies to the current area itself. Compare the test above,
    // where no colour was picked and it went back one element.
    gm->PickColor(1);
    Advance(1.0);
    Press();
    Advance(0.5);
    Release();
    // A handle, because the undo destroys this line once it has faded and the test must notice
    // that.
    Handle<LineRenderer> stroke = drawManager->line();
    auto* undo = GameObject::Create("Undo")->AddComponent<ButtonGameplayReplay>();
    undo->OnClick();
    EXPECT_EQ(calls.Count("inter replay"), 1);
    EXPECT_EQ(Level()->current(), 3) << "waits for the fade";
    // Long enough for the fade to finish; the redo is done only after it.
    Advance(0.25);
    EXPECT_FALSE(stroke);
    EXPECT_EQ(Level()->current(), 3);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor) << "the palette opens again";
    EXPECT_TRUE(Current()->gameObject->activeSelf());
    EXPECT_FALSE(Current()->spriteRenderer()->enabled());
}

TEST_F(GameplayTest, UndoButtonRefusesTheFirstElementLinesDrawingAndAutoComplete) {
    Boot();
    auto* undo = GameObject::Create("Undo")->AddComponent<ButtonGameplayReplay>();
    // The cases share one level and run in order, each starting where the previous one stopped.
    // The last one releases the press that the third began, so they cannot be reordered.
    struct Case {
        const char* name;
        std::function<void()> setup;
    } cases[] = {
        {"first element", [] {}},
        {"line element", [&] {
             // Completes the first line, so the current element is another line and no longer the
             // first element.
             Advance(1.0);
             DrawCurrent();
         }},
        {"drawing", [&] {
             DrawLines();
             gm->PickColor(0);
             Advance(1.0);
             Press();
             Advance(0.4);
             ASSERT_EQ(pen->penState, PenState::Drawing);
         }},
        {"auto-completing", [&] {
             Release();
             pen->DrawAutoComplete(DrawStatus::AutoComplete);
             Step(1);
         }},
    };
    for (auto& c : cases) {
        c.setup();
        int before = Level()->current();
        calls.Clear();
        EXPECT_FALSE(ButtonGameplayReplay::CanUndo()) << c.name;
        undo->OnClick();
        // Longer than the fade, so an undo that was merely delayed would be caught as well.
        Advance(0.3);
        EXPECT_EQ(calls.Count("inter replay"), 0) << c.name;
        EXPECT_EQ(Level()->current(), before) << c.name;
    }
}

TEST_F(GameplayTest, SkippingMidStrokeOrMidAutoCompleteLeavesNoStrokeAndTouchesWork) {
    Boot();
    struct Case {
        const char* name;
        bool autoComplete;
    } cases[] = {{"half-way through a stroke", false}, {"during an auto-complete", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(0);
        DrawLines();
        gm->PickColor(0);
        Advance(1.0);
        Press();
        Advance(0.4);
        if (c.autoComplete) {
            Release();
            pen->DrawAutoComplete(DrawStatus::AutoComplete);
            Advance(0.2);
        }
        // Taken before the skip, because afterwards drawManager holds the new level's stroke.
        Handle<LineRenderer> old = drawManager->line();
        ASSERT_TRUE(old);
        gm->SkipLevel();
        Step(2);
        EXPECT_FALSE(old) << "the old stroke is gone";
        EXPECT_EQ(pen->autoDraw, DrawStatus::None);
        ASSERT_NE(Level(), nullptr);
        EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
        ASSERT_NE(drawManager->line(), nullptr);
        // A fresh stroke has two points; more would mean that points of the old one were carried
        // over.
        EXPECT_EQ(drawManager->line()->positionCount(), 2) << "only the new level's fresh stroke";
        // Gives the new level time to settle before the press, so the check is about whether
        // touches still arrive.
        Advance(1.0);
        Press();
        Advance(0.5);
        EXPECT_EQ(pen->penState, PenState::Drawing) << "the drawing area answers";
        EXPECT_GT(drawManager->line()->positionCount(), 2);
        Release();
        // SkipLevel raised the level in the record. Without this the second case would skip to
        // level 2 instead of level 1.
        Record().level = 0;
    }
}

TEST_F(GameplayTest, QuickSuccessiveLoadsStartOnlyTheLastLevel) {
    Boot();
    // Adds a fourth level that has not been loaded yet, so that one of the two requests below has
    // to wait.
    SetLevels({"Linestan", "Onlylines", "Speedway", "Nestland"});
    StartLevel(1);
    gm->LoadLevelAndStartGame(3);  // not cached: arrives next frame
    gm->LoadLevelAndStartGame(1);  // cached: starts now, and the pending one must not follow
    Step(3);
    EXPECT_EQ(Level()->countryData.countryName, "Onlylines");
    // Counts the level copies in the scene, since a stale load could add a second one while
    // Level() still looks right.
    int levels = 0;
    for (GameObject* root : world.ActiveScene().GetRootGameObjects())
        if (root->GetComponent<LevelDrawFlag>()) ++levels;
    EXPECT_EQ(levels, 1);
}

TEST_F(GameplayTest, SettingPausesTheGameAndHideDrawedFlagKeepsTheCopy) {
    Boot();
    gm->Setting();
    EXPECT_TRUE(gm->popupSetting->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    LevelDrawFlag* level = Level();
    // Only the object is hidden; the controller goes on holding the same copy.
    gm->HideDrawedFlag();
    EXPECT_FALSE(level->gameObject->activeSelf());
    EXPECT_EQ(Level(), level);
    gm->Hint();
    EXPECT_EQ(calls.Count("remember hint"), 1);
}

TEST_F(GameplayTest, SpecialOfferShowsAfterItsIntervalFromLevelTwo) {
    Record().level = 1;
    Boot();
    EXPECT_FALSE(gm->specialOffer->activeSelf());
    // The interval is 120 s, so time alone is not enough: the level has to be at least 2 too.
    Advance(121);
    EXPECT_FALSE(gm->specialOffer->activeSelf()) << "level 1: never";
    Record().level = 2;
    // Restarts the interval by hand, so that 119 s falls just short and 120.1 s is past it.
    gm->lastGifTime = Time::time;
    Advance(119);
    EXPECT_FALSE(gm->specialOffer->activeSelf());
    Advance(1.1);
    EXPECT_TRUE(gm->specialOffer->activeSelf());
}

TEST_F(GameplayTest, SmallButtonsAskForTheirInterstitialFirst) {
    Boot();
    // Keeps each interstitial open and stores its continuation, so the moment before it closes can
    // be checked.
    seams->holdAds = true;
    auto* setting = GameObject::Create("Setting")->AddComponent<ButtonGameplaySetting>();
    setting->popupSetting = gm->popupSetting;
    setting->OnClick();
    EXPECT_EQ(calls.Count("inter setting"), 1);
    EXPECT_FALSE(gm->popupSetting->activeSelf());
    // Running the stored continuation stands for the player closing the ad; only then does the
    // popup open.
    seams->openAds.back()();
    EXPECT_TRUE(gm->popupSetting->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f) << "the button leaves the time scale alone";

    auto* select = GameObject::Create("Select")->AddComponent<ButtonGameplaySelectLevel>();
    select->OnClick();
    EXPECT_EQ(calls.Count("inter select_level"), 1);
    seams->openAds.back()();
    EXPECT_TRUE(gm->popupSelectLevel->activeSelf());
}

TEST_F(GameplayTest, SelectLevelButtonAppearsOnceMoreThanFiveFlagsAreDrawnAndStays) {
    Boot();
    GameObject* obj = GameObject::Create("SelectLevel");
    auto* button = obj->AddComponent<ButtonGameplaySelectLevel>();
    // The test adds only the button, so the group comes with it.
    CanvasGroup* group = obj->GetComponent<CanvasGroup>();
    Step(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Being invisible is not enough: the hidden button must also refuse input and let touches
    // through.
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    // Exactly five is still too few; the limit is passed at six.
    AddFlags(Record(), 5);
    Step(2);
    EXPECT_FALSE(button->show);
    AddFlags(Record(), 6);
    Step(1);
    EXPECT_TRUE(button->show);
    EXPECT_TRUE(group->interactable);
    // The button takes input at once, while its alpha is still part of the way; after 1.1 s it is
    // fully visible.
    Advance(0.5);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    Advance(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // Taking the flags away does not hide it again: once set, show is not cleared when the count
    // drops.
    Record().countryLib->clear();
    Step(2);
    EXPECT_TRUE(button->show) << "stays shown for the run";
}
