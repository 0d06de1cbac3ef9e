// The skip-level button (shown after two losses in a row, fading in; Close; its tap skips) and the
// level-selection button's red dot with its stored preference.
#include "tests/game/gameplay/palette/PaletteFixture.h"

// Checks when the skip button and the red dot appear, in a booted game. The skip button is decided
// at level start and restart from the record's loss count, so the tests set the record before they
// start a level. The dot depends on the level and on a stored preference, which the button reads
// when it starts and again about once a second. Frames are stepped by hand at 60 a second, so
// fades and that interval can be checked just before and just after their ends.
TEST_F(PaletteTest, SkipButtonShowsAtLevelStartAndRestartOnlyAfterTwoLossesInARow) {
    Boot();
    EXPECT_FALSE(skip->gameObject->activeSelf()) << "never right after start-up";
    struct Case {
        int loseCount;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
    for (const Case& c : cases) {
        Record().loseCount = c.loseCount;
        StartLevel(1);
        EXPECT_EQ(skip->gameObject->activeSelf(), c.shown) << "level start, loseCount " << c.loseCount;
        // Puts the button in the wrong state on purpose: the restart has to decide afresh, or the
        // state left by the level start would satisfy the next check.
        skip->gameObject->SetActive(!c.shown);
        gm->RestartLevel();
        EXPECT_EQ(skip->gameObject->activeSelf(), c.shown) << "restart, loseCount " << c.loseCount;
    }
}

TEST_F(PaletteTest, SkipButtonFadesInEachTimeItIsShownAndCloseFadesItOut) {
    Boot();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Record().loseCount = 2;
        gm->LoadLevelAndStartGame(0);  // cached since the boot: starts within the call
        ASSERT_TRUE(skip->gameObject->activeSelf());
        EXPECT_EQ(skip->group->alpha, 0);
        // 89 frames are 1.483 s, one frame short of the fade's end.
        Step(89);
        EXPECT_GT(skip->group->alpha, 0);
        EXPECT_LT(skip->group->alpha, 1);
        Step(1);
        EXPECT_EQ(skip->group->alpha, 1) << "1.5 s fade";

        skip->Close();
        Step(29);
        EXPECT_TRUE(skip->gameObject->activeSelf());
        EXPECT_GT(skip->group->alpha, 0);
        Step(1);
        EXPECT_EQ(skip->group->alpha, 0);
        EXPECT_FALSE(skip->gameObject->activeSelf()) << "hidden once faded, after 0.5 s";
    }
}

TEST_F(PaletteTest, TappingSkipGoesToTheNextLevelAndSavesIt) {
    Boot();
    Record().level = 4;
    Record().maxLevel = 4;
    Record().loseCount = 2;
    StartLevel(4);
    ASSERT_TRUE(skip->gameObject->activeSelf());
    EXPECT_EQ(Tap(skip->gameObject), skip->gameObject) << "tappable while it fades in";
    // Level and maxLevel both go from 4 to 5 and the loss count from 2 to 0. A count of 0 also
    // keeps the button hidden on level 5.
    EXPECT_EQ(Record().level, 5);
    EXPECT_EQ(Saved().level, 5);
    EXPECT_EQ(Saved().maxLevel, 5);
    EXPECT_EQ(Saved().loseCount, 0);
    EXPECT_EQ(gm->currentLevelIndex(), 5);
    EXPECT_FALSE(skip->gameObject->activeSelf());
}

TEST_F(PaletteTest, RedDotShowsFromLevelEightUntilTheButtonIsFirstTapped) {
    Boot();
    struct Case {
        int level;
        int pref;  // -1: never stored
        bool shown;
    } cases[] = {{0, -1, false}, {7, -1, false}, {8, -1, true}, {40, -1, true}, {8, 0, true}, {8, 1, false}, {40, 1, false}};
    for (const Case& c : cases) {
        // Clears what an earlier case or test stored, so that -1 really leaves the key absent.
        PlayerPrefs::DeleteKey(ButtonNameGroup::KEY);
        if (c.pref >= 0) PlayerPrefs::SetInt(ButtonNameGroup::KEY, c.pref);
        Record().level = c.level;
        ButtonNameGroup* names = PaletteUi::BuildNameGroupButton(canvas->transform());
        Step(1);  // it checks when it starts
        EXPECT_EQ(names->redDot->activeSelf(), c.shown) << "level " << c.level << ", stored " << c.pref;
        Destroy(names->gameObject);
        Step(1);
    }
}

TEST_F(PaletteTest, RedDotFollowsTheLevelEverySecondAndTheFirstTapHidesItForGood) {
    Boot();
    PlayerPrefs::DeleteKey(ButtonNameGroup::KEY);
    Record().level = 7;
    ButtonNameGroup* names = PaletteUi::BuildNameGroupButton(canvas->transform());
    Step(1);
    EXPECT_FALSE(names->redDot->activeSelf());
    Record().level = 8;  // a win moved the player on
    // With the frame already stepped this is about 0.92 s after the build, still before the second
    // check; the next 0.2 s carries it past 1 s.
    Advance(0.9);
    EXPECT_FALSE(names->redDot->activeSelf()) << "checked every second, not every frame";
    Advance(0.2);
    EXPECT_TRUE(names->redDot->activeSelf());

    EXPECT_EQ(Tap(names->gameObject), names->gameObject);
    EXPECT_FALSE(names->redDot->activeSelf());
    EXPECT_TRUE(gm->popupSelectLevel->activeSelf()) << "level selection opens, no advert";
    EXPECT_EQ(calls.Count("inter select_level"), 0);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt(ButtonNameGroup::KEY, 0), 1) << "stored";
    Record().level = 30;
    Advance(3.0);
    EXPECT_FALSE(names->redDot->activeSelf());

    // Hidden and shown again, the button checks again at once and keeps watching.
    PlayerPrefs::DeleteKey(ButtonNameGroup::KEY);
    names->gameObject->SetActive(false);
    names->gameObject->SetActive(true);
    EXPECT_TRUE(names->redDot->activeSelf());
    // Changed while the button is showing its dot, so only a repeated check can notice it. This
    // proves that the watch survived being switched off and on.
    PlayerPrefs::SetInt(ButtonNameGroup::KEY, 1);
    Advance(1.1);
    EXPECT_FALSE(names->redDot->activeSelf());
}
