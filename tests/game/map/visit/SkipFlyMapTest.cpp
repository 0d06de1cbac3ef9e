/*
 * Steps the new-country popup through simulated time and checks when its skip button shows, when a
 * tap counts and what that tap writes to the shared call log. Prepare boots the game and sets the
 * record level and the remote flag before Open activates the popup, so each opening starts from a
 * known state. On level 0 the button stays invisible and dead; on later levels it waits, fades in,
 * and only then starts the level. Each opening has to begin that sequence afresh, whatever the
 * previous one left behind.
 */
#include "tests/game/map/visit/VisitFixture.h"

class SkipFlyMapTest : public VisitTest {
protected:
    void Prepare(int level, bool interNewLevel) {
        Boot();
        Record().level = level;
        visit->interNewLevel = interNewLevel;
        // Drops everything logged while booting, so later counts cover only what the test itself
        // causes.
        calls.Clear();
    }
    int Starts() const {
        int n = 0;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test that adds 0 or 1. It counts starts of whatever level, where calls.Count
        // needs the exact number.
        for (auto& c : calls.calls) n += c.rfind("level_start ", 0) == 0;
        return n;
    }
};

TEST_F(SkipFlyMapTest, FirstLevelKeepsTheButtonInvisibleAndInert) {
    Prepare(0, true);
    Open();
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
    Advance(3);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
    EXPECT_FALSE(skip->canClick);
    // The handler is called directly, so it has to refuse the tap by itself; the canClick value
    // checked above does not stop this call.
    skip->OnClick();
    EXPECT_EQ(Starts(), 0);
    EXPECT_EQ(calls.Count("inter skip_fly_map"), 0);
    EXPECT_EQ(calls.Count("click button_skip_fly_map"), 0);
}

struct SkipCase {
    int level;
    bool interNewLevel;
};

class SkipCases : public SkipFlyMapTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipCases, FadesInAfterASecondAndOnlyThenStartsTheLevelBeforeTheAdvert) {
    const SkipCase& c = GetParam();
    Prepare(c.level, c.interNewLevel);
    Open();
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
    EXPECT_FALSE(skip->canClick);

    // The three advances end 0.9, 1.35 and 1.75 seconds after opening: inside the wait, within the
    // fade, and past its end.
    Advance(0.9);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0) << "still waiting out its second";
    Advance(0.45);  // halfway through the fade
    EXPECT_GT(skipGroup->alpha, 0.2f);
    EXPECT_LT(skipGroup->alpha, 0.9f);
    EXPECT_FALSE(skip->canClick);
    skip->OnClick();
    EXPECT_EQ(Starts(), 0) << "a tap during the fade does nothing";
    EXPECT_EQ(calls.Count("click button_skip_fly_map"), 0);

    Advance(0.4);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 1);
    EXPECT_TRUE(skip->canClick);
    skip->OnClick();
    const std::string start = "level_start " + std::to_string(c.level);
    ASSERT_EQ(calls.Count(start), 1);
    EXPECT_FALSE(popup->gameObject->activeSelf()) << "starting the level closes the popup";
    EXPECT_EQ(calls.Count("click button_skip_fly_map"), 1);
    if (c.interNewLevel) {
        // Asserted, as is the start above, because IndexOf gives -1 for a missing entry and the
        // order check would then compare meaningless positions.
        ASSERT_EQ(calls.Count("inter skip_fly_map"), 1);
        EXPECT_GT(IndexOf("inter skip_fly_map"), IndexOf(start)) << "the level starts before the advert";
    } else {
        EXPECT_EQ(calls.Count("inter skip_fly_map"), 0);
    }
}

// Level 1 runs with both flag values, so the advert is the only difference between those two rows.
INSTANTIATE_TEST_SUITE_P(Levels, SkipCases,
                         ::testing::Values(SkipCase{1, true}, SkipCase{1, false}, SkipCase{2, true},
                                           SkipCase{5, false}));

TEST_F(SkipFlyMapTest, TheWaitIsInRealTime) {
    Prepare(1, false);
    // At quarter speed the 1.2 real seconds below are only 0.3 scaled ones, so a wait in scaled
    // time would still show alpha 0 at the last check.
    Time::timeScale = 0.25f;
    Open();
    Advance(0.9);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
    Advance(0.3);
    EXPECT_GT(skipGroup->alpha, 0) << "one real second, not four";
}

TEST_F(SkipFlyMapTest, EveryOpeningResetsTheButton) {
    Prepare(1, false);
    Open();
    Advance(2);
    ASSERT_TRUE(skip->canClick);
    ASSERT_FLOAT_EQ(skipGroup->alpha, 1);

    popup->gameObject->SetActive(false);
    Open();
    EXPECT_FALSE(skip->canClick);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
    skip->OnClick();
    EXPECT_EQ(Starts(), 0);
    Advance(2);
    EXPECT_TRUE(skip->canClick);
}

TEST_F(SkipFlyMapTest, ClosedMidFadeStaysInertOnTheNextOpening) {
    Prepare(1, false);
    Open();
    Advance(1.3);  // mid-fade
    popup->gameObject->SetActive(false);
    // Level 0 never shows the button, so an alpha above 0 after this opening could only come from
    // the interrupted fade.
    Record().level = 0;  // e.g. the player went back to the first flag
    Open();
    Advance(3);
    EXPECT_FALSE(skip->canClick);
    EXPECT_FLOAT_EQ(skipGroup->alpha, 0);
}

TEST_F(SkipFlyMapTest, FindsTheGroupOnItsOwnObject) {
    GameObject* obj = Hidden("OtherSkip");
    CanvasGroup* group = obj->AddComponent<CanvasGroup>();
    auto* b = obj->AddComponent<ButtonSkipFlyMap>();
    obj->SetActive(true);
    // The test never assigns canvasGroup, so the button must have looked it up on its own object.
    EXPECT_EQ(b->canvasGroup, group);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}
