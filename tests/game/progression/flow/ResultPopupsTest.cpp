/*
 * Plays the end of a level on the stepped clock and checks what each result popup leads to: a win
 * goes through the congratulation to the map and the next flight, a loss back into the same level.
 * Outcomes are read from the active objects, the record in memory, the saved record and the shared
 * call log, which several tests clear after Boot so that start-up calls don't count. The
 * parameterised suites vary the level numbers, the loss count and the moment at which a new level
 * interrupts the hand-over.
 */
#include "tests/game/progression/flow/FlowFixture.h"

namespace {
// Looks at the object's own switch, not at whether its parents are active.
bool On(GameObject* g) { return g->activeSelf(); }
}  // namespace

class ResultPopupsTest : public FlowTest {
protected:
    // Just before and just after `seconds` more on the stepped clock.
    void UntilJustBefore(double seconds) { Advance(seconds - 2 * DT); }
    // Used after UntilJustBefore, which stops two steps short. Three more steps end one step past
    // the deadline: for 2.0 the pair checks at 2.0 - 2 * DT and at 2.0 + DT, which leaves room for
    // a step of rounding.
    void PastIt() { Step(3); }
    int FlightStarts() const {
        int n = 0;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        for (auto& c : calls.calls) n += c.rfind("fly ", 0) == 0;
        return n;
    }
};

TEST_F(ResultPopupsTest, WinLeadsToTheCongratulationAfterTwoSecondsAndToTheMapFourSecondsLater) {
    Boot();
    ASSERT_NE(Level(), nullptr);
    calls.Clear();
    gm->Win();
    EXPECT_TRUE(On(gm->popupWin));
    EXPECT_FALSE(On(scene->canvasGameplay)) << "the win popup hides the gameplay canvas";
    EXPECT_EQ(calls.Count("appear popup_win"), 1);
    // Read before any step has run: the tick begins at zero size.
    EXPECT_EQ(win->greenTick->localScale().x, 0.0f);

    UntilJustBefore(2.0);
    EXPECT_TRUE(On(gm->popupWin));
    EXPECT_FALSE(On(gm->popupCongratulation));
    PastIt();
    EXPECT_FALSE(On(gm->popupWin));
    EXPECT_TRUE(On(gm->popupCongratulation));
    EXPECT_FALSE(On(congratulation->btnNext));
    EXPECT_TRUE(On(scene->effectComplete));
    EXPECT_EQ(congratulation->txtCountryName->text(), "LINESTAN");
    EXPECT_EQ(calls.Count("appear popup_congratulation"), 1);
    // The preload is not there in the frame that opens the congratulation, so it gets two more
    // steps.
    Step(2);
    ASSERT_NE(congratulation->nextLevel, nullptr) << "the next level is preloaded";
    EXPECT_EQ(congratulation->nextLevel->countryData.countryName, "Onlylines");

    UntilJustBefore(4.0 - 3 * DT);  // three steps have passed since the congratulation opened
    EXPECT_EQ(scene->currentScene, GameSceneName::Gameplay);
    // The record must not move while the congratulation is still open. It changes together with
    // the switch to the map.
    EXPECT_EQ(Record().level, 0);
    EXPECT_EQ(FlightStarts(), 0);
    PastIt();
    EXPECT_EQ(scene->currentScene, GameSceneName::Map);
    EXPECT_FALSE(On(gm->popupCongratulation));
    EXPECT_TRUE(On(scene->cameraMap));
    EXPECT_FALSE(On(Level()->gameObject)) << "the drawn flag is hidden";
    EXPECT_EQ(calls.Count("fly Linestan > Onlylines"), 1);
    ASSERT_EQ(flow->nextLevels.size(), 1u);
    // The flight receives the preloaded level itself, not a second copy.
    EXPECT_EQ(flow->nextLevels[0], congratulation->nextLevel);
    EXPECT_EQ(Record().level, 1);
    EXPECT_EQ(Record().maxLevel, 1);
    // The saved record is checked besides the one in memory, since progress that is not written
    // would be lost on a restart.
    EXPECT_EQ(Saved().level, 1);
    EXPECT_EQ(Saved().maxLevel, 1);
    EXPECT_EQ(calls.Count("click button_congratulation_next"), 1);
    EXPECT_EQ(calls.Count("last level 1"), 1);
    EXPECT_EQ(calls.Count("level max 1"), 1);
    EXPECT_EQ(calls.Count("inter next_level"), 1);
    EXPECT_EQ(calls.Count("review"), 0);
}

// The record before the win and what it must be once the hand-over is complete. The level grows by
// one, and the maximum follows only if the level passes it: level 1 with maximum 7 becomes 2 and
// 7. In these rows the review is asked for when level 1 is won, and the interstitial follows
// interWinGame.
struct CongratulationCase {
    int level;
    int maxLevel;
    bool interWinGame;
    int expectLevel, expectMax;
    bool review, inter;
};

class CongratulationCases : public ResultPopupsTest, public ::testing::WithParamInterface<CongratulationCase> {};

TEST_P(CongratulationCases, RecordReviewAndInterstitialAfterNext) {
    const CongratulationCase& c = GetParam();
    // Written before Boot, which starts the level that the record names.
    Record().level = c.level;
    Record().maxLevel = c.maxLevel;
    flow->interWinGame = c.interWinGame;
    Boot();
    ASSERT_NE(Level(), nullptr);
    calls.Clear();
    gm->Win();
    // Two seconds of the win popup plus four of the congratulation; the three steps after it get
    // past the deadline.
    Advance(6.0);
    Step(3);
    EXPECT_EQ(Record().level, c.expectLevel);
    EXPECT_EQ(Record().maxLevel, c.expectMax);
    EXPECT_GE(Record().maxLevel, Record().level);
    EXPECT_EQ(Saved().level, c.expectLevel);
    EXPECT_EQ(Saved().maxLevel, c.expectMax);
    EXPECT_EQ(calls.Count("review"), c.review ? 1 : 0);
    EXPECT_EQ(calls.Count("inter next_level"), c.inter ? 1 : 0);
    EXPECT_EQ(FlightStarts(), 1) << "the flight starts either way";
}

INSTANTIATE_TEST_SUITE_P(Flow, CongratulationCases,
                         ::testing::Values(CongratulationCase{0, 0, true, 1, 1, false, true},
                                           CongratulationCase{1, 1, true, 2, 2, true, true},
                                           CongratulationCase{1, 7, false, 2, 7, true, false},
                                           CongratulationCase{2, 2, false, 3, 3, false, false},
                                           // beyond the level list the number still grows
                                           CongratulationCase{5, 5, true, 6, 6, false, true}));

TEST_F(ResultPopupsTest, NextWithoutThePreloadedLevelFliesToTheLevelAfterThisOne) {
    Record().level = 1;
    Boot();
    calls.Clear();
    gm->Win();
    // Past the opening of the congratulation and its preload, so the pointer cleared below is not
    // filled in again. The next level then has to come from the current number: 1 is Onlylines, so
    // the flight goes to level 2, Speedway.
    Advance(2.1);
    Step(2);
    congratulation->nextLevel = nullptr;  // as if the preload had not arrived
    Advance(4.0);
    Step(3);
    EXPECT_EQ(calls.Count("fly Onlylines > Speedway"), 1);
    EXPECT_EQ(Record().level, 2);
}

TEST_F(ResultPopupsTest, LossRestartsTheSameLevelTwoSecondsLaterWithTheOutlinesDrawn) {
    Boot();
    DrawLines();
    for (int i = 0; i < 2; ++i) PickAndDraw(2);  // both areas blue: lost
    ASSERT_EQ(gm->gamePlayState(), GamePlayState::Lose);
    ASSERT_EQ(Record().loseCount, 1);
    EXPECT_TRUE(On(gm->popupLose));
    EXPECT_FALSE(On(scene->canvasGameplay));
    EXPECT_EQ(calls.Count("appear popup_lose"), 1);
    // Kept to compare addresses. After the restart the pointer must not be dereferenced, because a
    // different level object has taken its place.
    LevelDrawFlag* lost = Level();
    calls.Clear();

    UntilJustBefore(2.0);
    EXPECT_EQ(Level(), lost);
    EXPECT_TRUE(On(gm->popupLose));
    PastIt();
    EXPECT_FALSE(On(gm->popupLose));
    EXPECT_EQ(calls.Count("inter restart_level"), 1);
    EXPECT_EQ(calls.Count("level_start 0 restart"), 1);
    EXPECT_NE(Level(), lost);
    EXPECT_EQ(Level()->current(), 3) << "the outlines are already drawn";
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
    EXPECT_TRUE(On(scene->canvasGameplay));
    EXPECT_FALSE(On(gm->popupSuggetWatchAds));
}

class LossCountCases : public ResultPopupsTest, public ::testing::WithParamInterface<int> {};

// A count of 0 also divides by 3 without remainder, so the expectation excludes it explicitly: 3,
// 6 and 9 suggest adverts, while 0 takes the interstitial like 1 and 2.
TEST_P(LossCountCases, EveryThirdLossSuggestsAdsAndRestartsAtOnceOthersGoThroughAnInterstitial) {
    const int loseCount = GetParam();
    const bool suggest = loseCount > 0 && loseCount % 3 == 0;
    Boot();
    seams->holdAds = true;  // the restart waits for the advert to close
    gm->Lose();
    // Set after Lose(), because the loss itself counts up the record. The popup reads the number
    // when its two seconds are over, so this value decides.
    Record().loseCount = loseCount;
    calls.Clear();
    Advance(2.0);
    Step(3);
    EXPECT_FALSE(On(gm->popupLose));
    EXPECT_EQ(On(gm->popupSuggetWatchAds), suggest);
    EXPECT_EQ(calls.Count("inter restart_level"), suggest ? 0 : 1);
    EXPECT_EQ(calls.Count("level_start 0 restart"), suggest ? 1 : 0);
    // Closing the held adverts releases the restart that waited for them. Where adverts were
    // suggested the restart has already happened, and closing must not cause a second one.
    for (auto& close : seams->openAds) close();
    EXPECT_EQ(calls.Count("level_start 0 restart"), 1) << "one restart in every case";
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Playing);
}

INSTANTIATE_TEST_SUITE_P(Flow, LossCountCases, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 9));

TEST_F(ResultPopupsTest, CongratulationMovesTheRecordToTheNextFlagNotYetDrawn) {
    auto* provider = GameObject::Create("Provider")->AddComponent<PopupSelectLevelDataProvider>();
    // The names are in capitals like the keys of countryLib, while the levels' own names are in
    // mixed case.
    provider->countryNames = {"LINESTAN", "ONLYLINES", "SPEEDWAY"};
    GameObject* selectObj = GameObject::Create("PopupSelectLevel");
    auto* select = selectObj->AddComponent<PopupSelectLevel>();
    select->dataProviders = {provider};
    // Hidden after the component was added to an active object, so that it has already woken and
    // registered as Instance, which the next line checks.
    selectObj->SetActive(false);
    ASSERT_EQ(PopupSelectLevel::Instance, select);

    (*Record().countryLib)["ONLYLINES"] = LevelState::Finish;  // drawn before
    Boot();
    ASSERT_EQ(Level()->countryData.countryName, "Linestan");
    gm->Win();
    Advance(6.0);
    Step(3);
    EXPECT_EQ(calls.Count("fly Linestan > Speedway"), 1) << "the preload skipped the drawn country";
    // The record jumps from 0 to 2, the number of the level flown to, instead of counting up by
    // one.
    EXPECT_EQ(Record().level, 2);
    EXPECT_EQ(Record().maxLevel, 2);
    EXPECT_EQ(Saved().level, 2);
}

// A level started during the hand-over (a skip, a chosen level) is not covered by the popups that
// follow, and the record is not moved on behind the player's back.
class HandoverCases : public ResultPopupsTest, public ::testing::WithParamInterface<double> {};  // seconds after the win

TEST_P(HandoverCases, LevelStartedDuringTheHandoverStopsIt) {
    Boot();
    gm->Win();
    Advance(GetParam());
    gm->LoadLevelAndStartGame(2);
    Step(1);
    ASSERT_EQ(gm->gamePlayState(), GamePlayState::Playing);
    // Longer than the six seconds the whole hand-over takes, so a timer that was still pending
    // would have fired by now.
    Advance(7.0);
    EXPECT_FALSE(On(gm->popupCongratulation));
    EXPECT_EQ(scene->currentScene, GameSceneName::Gameplay);
    EXPECT_EQ(Record().level, 0);
    EXPECT_EQ(FlightStarts(), 0);
}

// The win popup is still open after 1 s and the congratulation after 3 s, so both stages of the
// hand-over are interrupted.
INSTANTIATE_TEST_SUITE_P(Flow, HandoverCases, ::testing::Values(1.0, 3.0));
