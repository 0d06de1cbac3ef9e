// The boosters: what their buttons show, free uses and their saves, the rewarded-advert path and
// its reward actions, the gifts of the second and third flag (which set the counts) and the
// reward gifts (which add to them).
#include "tests/game/gameplay/palette/PaletteFixture.h"

#include "game/gameplay/palette/GiftAutoDraw.h"
#include "game/gameplay/palette/GiftHint.h"

TEST_F(PaletteTest, BoosterButtonsShowTheFreeCountOrTheAdvertIcon) {
    struct Case {
        // Zero and negative counts both stand for nothing free and show the advert icon. The label
        // appears from 1 upwards.
        int count;
        bool countShown;
    } cases[] = {{-2, false}, {0, false}, {1, true}, {3, true}, {15, true}};
    for (const Case& c : cases) {
        Record().freeHintCount = c.count;
        Record().freeAutoDrawCount = c.count;
        hint->UpdateDisplay();
        ui.btnAutoDraw->UpdateDisplay();
        // Both boosters follow the same rule, so each pair of label and icon passes through the
        // same checks.
        for (auto [txt, ads] : {std::pair{hint->txtFreeCount, hint->imgAds},
                                std::pair{ui.btnAutoDraw->txtFreeCount, ui.btnAutoDraw->imgAds}}) {
            EXPECT_EQ(txt->gameObject->activeSelf(), c.countShown) << "count " << c.count;
            EXPECT_EQ(ads->gameObject->activeSelf(), !c.countShown) << "count " << c.count;
            if (c.countShown) { EXPECT_EQ(txt->text(), std::to_string(c.count)); }
        }
    }
    // Both refresh themselves when they start.
    Record().freeAutoDrawCount = 4;
    // Built after the count was written, and nothing here calls UpdateDisplay on it, so the texts
    // can only come from the buttons' own start.
    auto second = PaletteUi::BuildPalette(canvas->transform());
    Step(1);
    EXPECT_EQ(second.btnAutoDraw->txtFreeCount->text(), "4");
    EXPECT_EQ(second.btnAutoDrawChangeColor->txtFreeCount->text(), "4");
}

TEST_F(PaletteTest, AutoDrawUsesAFreeUseThenAsksForAnAdvertThatLeavesTwo) {
    // Three flags are past the runs with one and two flags, in which a gift would overwrite the
    // free counts set here.
    AddFlags(Record(), 3);
    Record().freeAutoDrawCount = 1;
    BootToFirstColour();
    Advance(ColorGroup::MOVE_TIME);
    ASSERT_TRUE(ui.btnAutoDraw->gameObject->activeInHierarchy());

    // Tap returns the object that took the touch, so this also proves that nothing lies over the
    // button.
    EXPECT_EQ(Tap(ui.btnAutoDraw->gameObject), ui.btnAutoDraw->gameObject);
    EXPECT_EQ(Record().freeAutoDrawCount, 0);
    EXPECT_EQ(Saved().freeAutoDrawCount, 0);
    EXPECT_TRUE(ui.btnAutoDraw->imgAds->gameObject->activeSelf());
    EXPECT_FALSE(ui.btnAutoDraw->txtFreeCount->gameObject->activeSelf());
    EXPECT_EQ(pen->autoDraw, DrawStatus::AutoComplete);
    EXPECT_EQ(calls.Count("rewarded 1"), 0);
    UntilElementChanges();
    // The finished area wears its own correctColor although no colour was tapped, so auto-draw
    // picked the colour as well.
    const FlagPaintElement* first = Level()->elements[3];
    EXPECT_EQ(first->spriteRenderer()->color, first->GetComponent<FlagPaintColor>()->correctColor);

    // __color1: nothing free left, so the tap only asks for an advert.
    ASSERT_TRUE(PaletteOpen());
    Advance(ColorGroup::MOVE_TIME);
    // Kept for the comparison after the wait: if the tap had started a drawing, Current() would
    // have moved on by then.
    FlagPaintElement* second = Current();
    Tap(ui.btnAutoDraw->gameObject);
    EXPECT_EQ(calls.Count("rewarded 1"), 1);
    EXPECT_EQ(Record().freeAutoDrawCount, 0);
    EXPECT_EQ(pen->autoDraw, DrawStatus::None);
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);
    Advance(2.0);
    EXPECT_EQ(Current(), second) << "nothing is drawn until the advert has been watched";

    // The reward starts the drawing at once and leaves the count at 2, so this drawing is not
    // charged to the free uses it grants.
    links->WatchAd();
    EXPECT_EQ(pen->autoDraw, DrawStatus::AutoComplete);
    EXPECT_EQ(Record().freeAutoDrawCount, 2);
    EXPECT_EQ(Saved().freeAutoDrawCount, 2);
    EXPECT_EQ(ui.btnAutoDraw->txtFreeCount->text(), "2");
    EXPECT_FALSE(ui.btnAutoDraw->imgAds->gameObject->activeSelf());
    UntilElementChanges();
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Win) << "both areas were auto-drawn in their correct colours";
}

TEST_F(PaletteTest, WithoutAnAdvertServiceABoosterAtZeroGivesNothing) {
    AddFlags(Record(), 3);
    Record().freeAutoDrawCount = 0;
    Record().freeHintCount = 0;
    // Cleared before booting, so no tap in this test can find an advert service.
    links->provideAds.Clear();
    BootToFirstColour();
    Advance(ColorGroup::MOVE_TIME);
    FlagPaintElement* e = Current();

    Tap(ui.btnAutoDraw->gameObject);
    // The numbers in the messages are reward actions: 1 belongs to auto-draw and 0 to the hint.
    EXPECT_TRUE(log.ContainsSubstring("no advert service available, reward action 1 does not run"));
    Tap(hint->gameObject);
    EXPECT_TRUE(log.ContainsSubstring("no advert service available, reward action 0 does not run"));
    EXPECT_EQ(Record().freeAutoDrawCount, 0);
    EXPECT_EQ(Record().freeHintCount, 0);
    EXPECT_EQ(pen->autoDraw, DrawStatus::None);
    EXPECT_EQ(calls.Count("remember hint"), 0);
    // Two seconds give a drawing that starts late the time to show itself.
    Advance(2.0);
    EXPECT_EQ(Current(), e);
    EXPECT_TRUE(PaletteOpen());
}

TEST_F(PaletteTest, HintUsesAFreeHintThroughRewardActionZeroThenAsksForAnAdvert) {
    AddFlags(Record(), 3);
    Record().freeHintCount = 2;
    // A recorder takes the place of the real reward, so the test can count how often a tap reaches
    // action 0, either directly or by way of an advert.
    links->actions[ButtonWatchAdsHint::AD_ID] = [this] { calls.Add("reward action 0"); };
    Boot();
    ASSERT_TRUE(hint->gameObject->activeSelf()) << "shown from the fourth flag";
    Step(1);
    EXPECT_EQ(hint->txtFreeCount->text(), "2");

    EXPECT_EQ(Tap(hint->gameObject), hint->gameObject);
    EXPECT_EQ(Record().freeHintCount, 1);
    EXPECT_EQ(Saved().freeHintCount, 1);
    EXPECT_EQ(hint->txtFreeCount->text(), "1");
    EXPECT_EQ(calls.Count("reward action 0"), 1) << "the free use runs reward action 0 itself";
    EXPECT_EQ(calls.Count("rewarded 0"), 0);
    Tap(hint->gameObject);
    EXPECT_EQ(Record().freeHintCount, 0);
    EXPECT_TRUE(hint->imgAds->gameObject->activeSelf());
    EXPECT_EQ(calls.Count("reward action 0"), 2);
    // The count's dot went with the count: only the face, its icon and the advert mark still show.
    std::vector<std::string> shown;
    // Takes direct children that are active in the hierarchy and carry an Image, so a plain text
    // child does not count and a dot left behind would.
    for (auto& child : hint->gameObject->Children())
        if (child->activeInHierarchy() && child->GetComponent<Image>()) shown.push_back(child->name);
    EXPECT_EQ(shown, (std::vector<std::string>{"Icon", "ImgAds"})) << "no empty dot after the last free hint";

    Tap(hint->gameObject);
    EXPECT_EQ(calls.Count("rewarded 0"), 1);
    EXPECT_EQ(calls.Count("reward action 0"), 2);
    EXPECT_EQ(Record().freeHintCount, 0) << "never below 0";

    // The watched advert's reward: the target flag, and the count set to 0.
    links->actions[ButtonWatchAdsHint::AD_ID] = [this] { hint->OnWatchAdsComplete(); };
    Record().freeHintCount = -3;  // whatever it was
    links->WatchAd();
    EXPECT_EQ(calls.Count("remember hint"), 1);
    EXPECT_EQ(Record().freeHintCount, 0);
    EXPECT_EQ(Saved().freeHintCount, 0);
}

TEST_F(PaletteTest, SecondFlagsFirstPaletteSetsThreeFreeAutoDrawsAndPointsAtTheButton) {
    // The starting counts tell setting from adding: 7 has to end at 3, where adding would give 10.
    for (int before : {0, 1, 7}) {
        SCOPED_TRACE("freeAutoDrawCount before = " + std::to_string(before));
        // The fixture is shared by the rounds, so the flags, the received mark and the recorded
        // calls are all put back before the next one.
        Record().countryLib->clear();
        AddFlags(Record(), 1);
        Record().freeAutoDrawCount = before;
        palette->receiveAutoDraw = false;  // a fresh run
        links->gifts.clear();
        links->pickColorHands.clear();
        SetLevels({"Linestan"});
        // The first round has no game manager yet and boots. Later rounds only start the level
        // again in the running game.
        if (!GameManager::Instance) Boot();
        else StartLevel(0);
        DrawLines();

        GameObject* button = ui.btnAutoDraw->gameObject;
        ASSERT_EQ(links->gifts.size(), 1u);
        EXPECT_EQ(links->gifts[0].amount, 3);
        EXPECT_EQ(links->gifts[0].target, button);
        EXPECT_EQ(links->gifts[0].item, GiftItem::AutoDraw);
        EXPECT_TRUE(button->activeSelf()) << "shown for the gift, with fewer than 2 flags drawn";
        // Active but at scale 0: the gift has a real target to fly to while the player does not
        // see the button yet.
        EXPECT_EQ(Scale(ui.btnAutoDraw), Vector3(0, 0, 0));
        EXPECT_EQ(Record().freeAutoDrawCount, before) << "given only when the gift lands";
        EXPECT_TRUE(links->pickColorHands.empty());

        links->LandGift();
        EXPECT_EQ(Scale(ui.btnAutoDraw), Vector3(1, 1, 1));
        EXPECT_EQ(Record().freeAutoDrawCount, 3) << "set, not added";
        EXPECT_EQ(Saved().freeAutoDrawCount, 3);
        EXPECT_EQ(ui.btnAutoDraw->txtFreeCount->text(), "3");
        ASSERT_EQ(links->pickColorHands.size(), 1u);
        EXPECT_EQ(links->pickColorHands[0].first, button) << "the hand points at the auto-draw button";
        EXPECT_FLOAT_EQ(links->pickColorHands[0].second, 0.5f);

        // The next palette of the run gives nothing, and keeps the button.
        Advance(ColorGroup::MOVE_TIME);
        // Picks a colour and finishes the area so that the palette opens a second time within the
        // same run.
        Tap(palette->buttons[0]->gameObject);
        Advance(1.0);
        DrawCurrent();
        ASSERT_TRUE(PaletteOpen());
        EXPECT_EQ(links->gifts.size(), 1u);
        EXPECT_TRUE(button->activeSelf());
        EXPECT_EQ(Record().freeAutoDrawCount, 3);
    }
}

TEST_F(PaletteTest, ThirdFlagsFirstPaletteSetsOneFreeHintAndIntroducesTheHintButton) {
    // Starting from 4 tells the two apart again: the gift must leave 1, where adding would give 5.
    for (int before : {0, 4}) {
        SCOPED_TRACE("freeHintCount before = " + std::to_string(before));
        Record().countryLib->clear();
        // Two flags already drawn make this the third flag's run, and by then auto-draw needs no
        // gift to be on the palette.
        AddFlags(Record(), 2);
        Record().freeHintCount = before;
        palette->receiveHint = false;
        links->gifts.clear();
        links->hintHands.clear();
        SetLevels({"Linestan"});
        // As in the auto-draw test, only the first round boots.
        if (!GameManager::Instance) Boot();
        else StartLevel(0);
        EXPECT_FALSE(hint->gameObject->activeSelf()) << "hidden up to the third flag";
        DrawLines();

        ASSERT_EQ(links->gifts.size(), 1u);
        EXPECT_EQ(links->gifts[0].amount, 1);
        EXPECT_EQ(links->gifts[0].target, hint->gameObject);
        EXPECT_EQ(links->gifts[0].item, GiftItem::ShowFlag);
        EXPECT_TRUE(ui.btnAutoDraw->gameObject->activeSelf()) << "two flags drawn: auto-draw is on the palette";

        links->LandGift();
        EXPECT_EQ(Record().freeHintCount, 1) << "set, not added";
        EXPECT_EQ(Saved().freeHintCount, 1);
        EXPECT_TRUE(hint->gameObject->activeSelf());
        EXPECT_EQ(hint->txtFreeCount->text(), "1");
        ASSERT_EQ(links->hintHands.size(), 1u);
        EXPECT_EQ(links->hintHands[0].first, hint->gameObject);
        EXPECT_FLOAT_EQ(links->hintHands[0].second, 0.5f);

        // The button pops in from scale 0, overshooting, to exactly 1 in 0.5 s.
        EXPECT_EQ(Scale(hint).x, 0);
        float peak = 0;
        // Follows 29 of the 30 frames. The peak above 1.01 proves the overshoot, and a scale other
        // than 1 after the loop proves that the pop has not ended early. Frame 30 must then land
        // on 1 exactly.
        for (int i = 0; i < 29; ++i) {
            Step(1);
            peak = std::max(peak, Scale(hint).x);
        }
        EXPECT_GT(peak, 1.01f);
        EXPECT_NE(Scale(hint).x, 1);
        Step(1);
        EXPECT_EQ(Scale(hint), Vector3(1, 1, 1));

        Advance(ColorGroup::MOVE_TIME);
        Tap(palette->buttons[0]->gameObject);
        Advance(1.0);
        DrawCurrent();
        ASSERT_TRUE(PaletteOpen());
        EXPECT_EQ(links->gifts.size(), 1u) << "once a run";
    }
}

TEST_F(PaletteTest, AutoDrawButtonIsOnThePaletteFromTheThirdFlagOrOnceTheGiftWasGiven) {
    // Either condition is enough: two or more flags, or a gift already received. With one flag and
    // no gift yet, Show hands out the gift and thereby switches the button on.
    struct Case {
        int flags;
        bool received;
        bool shown;
    } cases[] = {{0, false, false}, {0, true, true}, {1, false, true} /* the gift */, {2, false, true}, {6, false, true}};
    SetLevels({"Linestan"});
    Boot();
    for (const Case& c : cases) {
        Record().countryLib->clear();
        AddFlags(Record(), c.flags);
        // Written anew for each case, so a gift handed out in one round does not decide the next.
        palette->receiveAutoDraw = c.received;
        palette->Show(Level());
        EXPECT_EQ(ui.btnAutoDraw->gameObject->activeSelf(), c.shown) << c.flags << " flags, gift " << c.received;
    }
}

TEST_F(PaletteTest, WithoutAGiftPopupTheGiftLandsInTheNextTweenUpdate) {
    links->provideGifts.Clear();
    Record().freeAutoDrawCount = 0;
    Record().freeHintCount = 0;
    Boot();
    // Called directly, so the gifts do not depend on the number of flags. Both are requested
    // before the step, and each has to land on its own.
    palette->ShowGiftTutorialAutoDraw(ui.btnAutoDraw->gameObject);
    palette->ShowGiftTutorialHint(hint->gameObject);
    EXPECT_EQ(Record().freeAutoDrawCount, 0) << "not inside the call";
    EXPECT_EQ(Scale(ui.btnAutoDraw), Vector3(0, 0, 0));
    // One step is enough, because with no popup to wait for the landing is only put off to the
    // next tween update.
    Step(1);
    EXPECT_EQ(Record().freeAutoDrawCount, 3);
    EXPECT_EQ(Record().freeHintCount, 1);
    EXPECT_EQ(Saved().freeAutoDrawCount, 3);
    EXPECT_EQ(Scale(ui.btnAutoDraw), Vector3(1, 1, 1)) << "the button is not left invisible";
    EXPECT_TRUE(hint->gameObject->activeSelf());
    ASSERT_EQ(links->pickColorHands.size(), 1u);
    EXPECT_EQ(links->hintHands.size(), 1u);
}

TEST_F(PaletteTest, RewardGiftsAddBeforeThePopupAndRefreshTheButtonWhenItLands) {
    Boot();
    GameObject* holder = GameObject::Create("Rewards");
    auto* giftHint = holder->AddComponent<GiftHint>();
    auto* giftAutoDraw = holder->AddComponent<GiftAutoDraw>();
    // These gifts add 1 hint and 3 auto-draws to what is there, even below zero: -1 becomes 0 and
    // 2. The tutorial gifts set the counts to 1 and 3 instead.
    struct Case {
        int before, hintAfter, autoDrawAfter;
    } cases[] = {{0, 1, 3}, {2, 3, 5}, {-1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("before = " + std::to_string(c.before));
        Record().freeHintCount = c.before;
        Record().freeAutoDrawCount = c.before;
        // Brings the labels up to the old count first. Otherwise a text left from the previous
        // round could spoil the check that they change only on landing.
        hint->UpdateDisplay();
        ui.btnAutoDraw->UpdateDisplay();
        links->gifts.clear();

        giftHint->GetFreeHint();
        EXPECT_EQ(Record().freeHintCount, c.hintAfter);
        EXPECT_EQ(Saved().freeHintCount, c.hintAfter) << "kept even if the popup is never watched";
        ASSERT_EQ(links->gifts.size(), 1u);
        EXPECT_EQ(links->gifts[0].amount, 1);
        EXPECT_EQ(links->gifts[0].target, hint->gameObject);
        EXPECT_EQ(links->gifts[0].item, GiftItem::ShowFlag);
        EXPECT_NE(hint->txtFreeCount->text(), std::to_string(c.hintAfter)) << "refreshed when the gift lands";
        links->LandGift();
        // From -1 the new hint count is 0. The label is hidden at 0, yet its text must still be
        // updated.
        EXPECT_EQ(hint->txtFreeCount->text(), std::to_string(c.hintAfter));

        giftAutoDraw->GetFreeAutoDraw();
        EXPECT_EQ(Record().freeAutoDrawCount, c.autoDrawAfter);
        EXPECT_EQ(Saved().freeAutoDrawCount, c.autoDrawAfter);
        // The list is not cleared between the two gifts of a round, so the auto-draw gift is its
        // second entry.
        ASSERT_EQ(links->gifts.size(), 2u);
        EXPECT_EQ(links->gifts[1].amount, 3);
        EXPECT_EQ(links->gifts[1].target, ui.btnAutoDraw->gameObject);
        EXPECT_EQ(links->gifts[1].item, GiftItem::AutoDraw);
        links->LandGift();
        EXPECT_EQ(ui.btnAutoDraw->txtFreeCount->text(), std::to_string(c.autoDrawAfter));
    }
}
