/*
 * Checks the level-selection popup from paging to the start of a chosen level. Most tests walk
 * through a table of cases, building a catalogue, providers and a popup for each row and clearing
 * them afterwards. The catalogue and the controller decide which level is current, the provider
 * gives names and pictures, and the record's country library decides what counts as drawn. Those
 * three together settle the page shown, the look of each button and whether a click plays at once
 * or asks for an advert.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/content/TextureAsset.h"
#include "tests/game/progression/levelselect/LevelSelectFixture.h"

using lstest::LevelSelectTest;

// The last page index is (levels - 1) / 12 in whole numbers. 204 levels give 203 / 12 = 16 with a
// full last page, while 205 give 204 / 12 = 17 with a single button on it.
TEST_F(LevelSelectTest, PagesCoverTheListAndWrapBothWays) {
    struct Case {
        int levels;
        int maxIndex;
        int lastPageButtons;
    } cases[] = {{204, 16, 12}, {205, 17, 1}, {12, 0, 12}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        MakeCatalogue(c.levels, 0);
        MakePopup({MakeProvider(c.levels)});
        Open();
        EXPECT_EQ(popup->maxIndex, c.maxIndex);
        EXPECT_EQ(popup->currentIndex, 0);

        popup->Previous();
        EXPECT_EQ(popup->currentIndex, c.maxIndex) << "back from the first page wraps to the last";
        EXPECT_EQ(ShownButtons(), c.lastPageButtons);
        // The first button of a page carries page * 12. On page 16 that is 192, so its caption is
        // Country192.
        EXPECT_EQ(popup->buttons[0]->index, c.maxIndex * PAGE_SIZE);
        EXPECT_EQ(popup->buttons[0]->txtName->text(), Name(c.maxIndex * PAGE_SIZE));
        EXPECT_EQ(popup->buttons[0]->popupSelectLevel, popup);

        popup->Next();
        EXPECT_EQ(popup->currentIndex, 0) << "on from the last page wraps to the first";
        EXPECT_EQ(ShownButtons(), std::min(c.levels, PAGE_SIZE));
        // With a single page, Next leads back to the same page, so the step to page 1 is checked
        // only for longer lists. Its twelfth button is number 2 * 12 - 1 = 23.
        if (c.maxIndex > 0) {
            popup->Next();
            EXPECT_EQ(popup->currentIndex, 1);
            EXPECT_EQ(popup->buttons[PAGE_SIZE - 1]->txtName->text(), Name(2 * PAGE_SIZE - 1));
        }
        Clear();
    }
}

// The level number is wrapped into the catalogue, then divided by 12 for the page, with the
// remainder as the slot. Level 250 of 204 becomes 46, which is page 3, slot 10; level -3 becomes
// 201, which is page 16, slot 9.
TEST_F(LevelSelectTest, OpensOnThePageOfTheLevelBeingPlayed) {
    struct Case {
        int catalogue, playing, page, slot;
    } cases[] = {{204, 30, 2, 6}, {204, 250, 3, 10}, {204, 0, 0, 0}, {204, 203, 16, 11}, {204, -3, 16, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("playing " + std::to_string(c.playing));
        MakeCatalogue(c.catalogue, c.playing);
        MakePopup({MakeProvider(c.catalogue)});
        Open();
        EXPECT_EQ(popup->currentIndex, c.page);
        ButtonSelectLevel* current = popup->buttons[static_cast<size_t>(c.slot)];
        EXPECT_TRUE(current->IsCurrentLevel());
        // In C++ the remainder of a negative number is negative: -3 % 204 is -3. Adding 204 and
        // taking the remainder again gives 201 and leaves numbers already in range unchanged.
        EXPECT_EQ(current->index, (c.playing % c.catalogue + c.catalogue) % c.catalogue);
        Clear();
    }
}

TEST_F(LevelSelectTest, OpeningAndClosingAnimateAndSwitchTheBanners) {
    MakeCatalogue(24, 0);
    MakePopup({MakeProvider(24)});
    services.banners.clear();  // the controller's own switch at its start
    Open();
    EXPECT_EQ(services.banners, (std::vector<std::string>{"mrec on", "custom on"}));
    // Several animations start together at opening but end at different times, so the checks look
    // after one frame, after a further 0.6 s and after 1.2 s.
    Transform* body = popup->bodyCanvas->transform();
    Transform* close = popup->btnClose->transform();
    const float popupAlpha = popup->GetComponent<CanvasGroup>()->alpha;
    ASSERT_GT(popupAlpha, 0);
    ASSERT_LT(popupAlpha, 0.2f);
    EXPECT_LT(popup->bodyCanvas->alpha, popupAlpha) << "body fades over 1 s, the popup over 0.6 s";
    EXPECT_NEAR(close->localScale().x, 0.9f, 1e-6f);
    // By now the body has its full size and the popup is opaque, while the body's fade and the
    // close button's growth are still under way.
    world.Advance(0.6);
    EXPECT_NEAR(body->localScale().x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(popup->GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_LT(close->localScale().x, 1.0f) << "the close button grows after the body";
    EXPECT_LT(popup->bodyCanvas->alpha, 1.0f);
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(popup->bodyCanvas->alpha, 1);
    EXPECT_NEAR(close->localScale().x, 1, 1e-4f);

    services.banners.clear();
    // The banners are switched off within the call itself; no frame runs before the check.
    popup->Close();
    EXPECT_EQ(services.banners, (std::vector<std::string>{"mrec off", "custom off"}));
    // The popup has to stay active while it animates away. It is still on after 35 frames and off
    // by frame 37, which pins the end to within two frames.
    world.StepFrames(35);
    EXPECT_TRUE(popupObj->activeSelf());
    world.StepFrames(2);
    EXPECT_FALSE(popupObj->activeSelf());
    EXPECT_NEAR(body->localScale().x, 0.5f, 1e-4f);
}

// The picture is in colour when the country is drawn and black otherwise. The tick needs a drawn
// country that is not being played, and the badge one that is neither drawn nor being played, so
// the current level shows neither mark.
TEST_F(LevelSelectTest, ButtonsShowColourOrSilhouetteTickAndBadge) {
    struct Case {
        bool drawn, current;
        Color picture;
        bool tick, badge;
    } cases[] = {
        {true, false, Color(1, 1, 1, 1), true, false},
        {true, true, Color(1, 1, 1, 1), false, false},
        {false, true, Color(0, 0, 0, 1), false, false},
        {false, false, Color(0, 0, 0, 1), false, true},
    };
    MakeCatalogue(24, 3);
    MakePopup({MakeProvider(24)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawn ? "drawn" : "not drawn") + (c.current ? ", current" : ""));
        GameSystem::userdata->countryLib->clear();
        // The controller plays level 3, so 3 gives the current rows and 5 the others.
        int level = c.current ? 3 : 5;
        if (c.drawn) Draw(Name(level));
        ButtonSelectLevel* b = popup->buttons[0];
        // The popup is never opened here, so the test fills the button itself. Index and name are
        // set together so that both describe the same level.
        b->index = level;
        b->txtName->SetText(Name(level));
        b->UpdateDisplay();
        EXPECT_EQ(b->CanShow(), c.drawn);
        EXPECT_EQ(b->IsCurrentLevel(), c.current);
        EXPECT_EQ(b->imgDemo->color, c.picture);
        EXPECT_EQ(b->imgTick->gameObject->activeSelf(), c.tick);
        EXPECT_EQ(b->imgAds->gameObject->activeSelf(), c.badge);
    }
}

// A drawn country and the level being played start straight away. Any other one first asks for a
// rewarded advert and starts only when the reward callback runs.
TEST_F(LevelSelectTest, ChoosingALevelReplaysItFreeOrAfterAnEarnedReward) {
    struct Case {
        const char* name;
        int level;
        bool drawn;
        bool asksAdvert;
        bool rewardEarned;
        bool plays;
    } cases[] = {
        {"drawn country", 7, true, false, false, true},
        {"level being played", 4, false, false, false, true},
        {"locked, reward earned", 9, false, true, true, true},
        {"locked, no reward", 9, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCatalogue(24, 4);
        MakePopup({MakeProvider(24)});
        Open();
        UserData& u = *GameSystem::userdata;
        // The record and the service lists outlive Clear, so each round resets them; otherwise the
        // country drawn in the first round would still count in the later ones.
        u.countryLib->clear();
        u.level = 4;
        // Higher than every level chosen below, so the checks show that replaying an earlier level
        // leaves the highest level reached as it was.
        u.maxLevel = 12;
        if (c.drawn) Draw(Name(c.level));
        services.rewardedPlacements.clear();
        services.pendingReward = nullptr;
        // Level 4 is on page 0, so the popup opens there, and for levels below 12 the slot equals
        // the level number.
        ButtonSelectLevel* b = popup->buttons[static_cast<size_t>(c.level)];
        ASSERT_EQ(b->index, c.level);

        b->OnClick();
        if (c.asksAdvert) {
            EXPECT_EQ(services.rewardedPlacements, std::vector<std::string>{"default"});
            EXPECT_EQ(gm->currentLevelIndex(), 4) << "nothing starts before the reward";
            if (c.rewardEarned) services.pendingReward();
        } else {
            EXPECT_TRUE(services.rewardedPlacements.empty());
        }
        // Gives the popup time to finish closing, as it stays active until its closing animation
        // ends.
        world.Advance(1);
        EXPECT_EQ(gm->currentLevelIndex(), c.plays ? c.level : 4);
        EXPECT_EQ(u.level, c.plays ? c.level : 4);
        EXPECT_EQ(u.maxLevel, 12);
        EXPECT_EQ(popupObj->activeSelf(), !c.plays) << "closes after a level is chosen";
        if (c.plays) {
            std::ifstream in(dataDir / GameSystem::USER_DATA_FILE_NAME);
            ASSERT_TRUE(in) << "the record is saved";
            nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
            // The fallback of -1 matches no level in the table, so a missing key fails the check.
            EXPECT_EQ(saved.value("level", -1), c.level);
            EXPECT_EQ(saved.value("maxLevel", -1), 12);
        }
        Clear();
    }
}

// The search takes the first level that is neither drawn nor being played. With 0, 1 and 3 drawn
// and 2 being played, that is 4. When none is left, the answer is the record's level plus one.
TEST_F(LevelSelectTest, NextNotDrawnLevelSkipsDrawnCountriesAndTheCurrentLevel) {
    struct Case {
        const char* name;
        std::vector<int> drawn;
        int playing;
        int expected;
    } cases[] = {
        {"fresh record", {}, 0, 1},
        {"first ones drawn", {0, 1, 3}, 2, 4},
        {"all but the current drawn", {0, 1, 2, 4, 5}, 3, 11},  // record level 10, + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCatalogue(6, c.playing);
        MakePopup({MakeProvider(6)});
        GameSystem::userdata->countryLib->clear();
        // Set after MakeCatalogue, which starts a level of its own. Ten lies outside the six
        // levels, so the fallback of 11 cannot be mistaken for a level found in the list.
        GameSystem::userdata->level = 10;
        for (int i : c.drawn) Draw(Name(i));
        EXPECT_EQ(popup->GetNextNotDrawingLevel(), c.expected);
        Clear();
    }
}

// Order type 3 selects the second provider and 4 the first. The setting is changed while the popup
// is open, and ShowTab alone has to pick up the new list without reopening.
TEST_F(LevelSelectTest, LevelOrderPicksTheProviderAtEveryUse) {
    MakeCatalogue(24, 0);
    MakePopup({MakeProvider(24, "First"), MakeProvider(24, "Second")});
    FakeRemoteConfig remote;
    remote.values.LEVEL_ORDER_TYPE = 3;
    EXPECT_EQ(popup->CurrentProvider(), popup->dataProviders[1]);
    Open();
    EXPECT_EQ(popup->buttons[0]->txtName->text(), "Second0");
    Draw("Second0");
    EXPECT_EQ(popup->GetNextNotDrawingLevel(), 1) << "0 is being played";
    remote.values.LEVEL_ORDER_TYPE = 4;
    popup->ShowTab(0);
    EXPECT_EQ(popup->buttons[0]->txtName->text(), "First0");
}

// Pictures come from the provider's list; the silhouette is the same picture tinted black.
TEST_F(LevelSelectTest, FlagPicturesLoadIntoTheirSlotsAndAFailedOneLeavesThePrevious) {
    ContentStore& store = world.Module<ContentStore>();
    // The providers' picture paths are relative, so the store's root is the temporary folder into
    // which the files are written below.
    store.SetRoot(dataDir.string());
    TextureAsset::Register(store);
    std::filesystem::create_directories(dataDir / "flags");
    // Country<i> is i + 1 pixels wide; Country13 has no file.
    for (int i = 0; i < 24; ++i) {
        if (i == 13) continue;
        // Each picture is white, 2 pixels high and 4 bytes per pixel; Country5 is 6 pixels wide
        // and takes 6 * 2 * 4 = 48 bytes. The width shows later which picture a slot really holds.
        std::vector<uint8_t> rgba(static_cast<size_t>((i + 1) * 2 * 4), 255);
        ASSERT_TRUE(WritePNG((dataDir / "flags" / (Name(i) + ".png")).string(), i + 1, 2, rgba.data()));
    }
    MakeCatalogue(24, 0);
    PopupSelectLevelDataProvider* provider = MakeProvider(24);
    provider->levelProperty = GameObject::Create("Pictures")->AddComponent<AddresableProperty>();
    MakePopup({provider});
    Draw(Name(2));
    // Open is avoided on purpose: it runs a frame, and here page 0's pictures must still be
    // loading when page 1 is asked for.
    popupObj->SetActive(true);
    popup->Next();  // page 1 asked for before page 0's pictures arrive
    world.StepFrames(10);
    for (int slot = 0; slot < PAGE_SIZE; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        ButtonSelectLevel* b = popup->buttons[static_cast<size_t>(slot)];
        int level = PAGE_SIZE + slot;
        // Slot 1 on page 1. Its own file is missing and page 0's late picture must be dropped, so
        // the slot has never received a sprite.
        if (level == 13) {
            EXPECT_EQ(b->imgDemo->sprite, nullptr);
            continue;
        }
        ASSERT_NE(b->imgDemo->sprite, nullptr);
        // Slot 0 holds Country12, 13 pixels wide; a late picture from page 0 would be 1 pixel
        // wide.
        EXPECT_EQ(b->imgDemo->sprite->texture()->width(), level + 1) << "page 0's late picture is not shown here";
        EXPECT_EQ(b->imgDemo->color, Color(0, 0, 0, 1));
    }
    popup->Previous();
    world.StepFrames(10);
    ASSERT_NE(popup->buttons[1]->imgDemo->sprite, nullptr);
    EXPECT_EQ(popup->buttons[2]->imgDemo->sprite->texture()->width(), 3);
    EXPECT_EQ(popup->buttons[2]->imgDemo->color, Color(1, 1, 1, 1)) << "a drawn country in colour";
    // Slot 1 now holds Country1's picture. Back on page 1 the load of Country13 fails, so the slot
    // must keep this very sprite while its caption changes to Country13.
    SpritePtr previous = popup->buttons[1]->imgDemo->sprite;
    popup->Next();
    world.StepFrames(10);
    EXPECT_EQ(popup->buttons[1]->imgDemo->sprite, previous) << "Country13 failed to load";
    EXPECT_EQ(popup->buttons[1]->txtName->text(), Name(13));
}
