// The background manager and chooser: finding a background by id and by country, the first
// start, a record naming a background the scene lacks, unlocking by applying, the candidates
// for the flight ticket, the lists by kind, and the chooser's badges and mark.
#include "tests/game/progression/backgrounds/BackgroundsFixture.h"

#include "game/progression/backgrounds/BackgroundButton.h"
#include "game/progression/backgrounds/BackgroundChoose.h"

using V = std::vector<BackgoundID>;

TEST_F(BackgroundsTest, FindsTheFirstBackgroundByIdAndByExactCountryName) {
    // Two entries share an id and two a name: the first in scene order wins.
    Build({{BackgoundID::Deafult, "Sky", false},
           {BackgoundID::Japan, "Japan", true},
           {BackgoundID::Japan, "Japan Night", true},
           {BackgoundID::Italy, "Italy", true},
           {BackgoundID::Italy_Pisa, "Italy", true}});
    // Build adds one child per entry in list order and the manager keeps that order, so all[i] is
    // the i-th entry above. The rows below name their expected background by that index.
    const auto& all = manager->allBackgrounds;
    // Stops here on a wrong count, since the rows below index as far as all[4].
    ASSERT_EQ(all.size(), 5u);
    struct ById {
        BackgoundID id;
        Background* expected;
    };
    // Japan must give all[1] and not its twin all[2]. Italy_Pisa gives all[4] although it shares
    // its country name with all[3], so names play no part in a search by id. An id with no entry
    // gives null.
    for (const ById& c : {ById{BackgoundID::Deafult, all[0]}, ById{BackgoundID::Japan, all[1]},
                          ById{BackgoundID::Italy_Pisa, all[4]}, ById{BackgoundID::Russia, nullptr}})
        EXPECT_EQ(manager->FindBackground(c.id), c.expected) << ToString(c.id);
    struct ByName {
        const char* name;
        Background* expected;
    };
    // The std::string picks the overload that searches by country name. Another case, a trailing
    // space and an empty name each give null, so the name is compared as it stands, with no
    // trimming or folding.
    for (const ByName& c : {ByName{"Japan Night", all[2]}, ByName{"Italy", all[3]}, ByName{"Sky", all[0]},
                            ByName{"japan", nullptr}, ByName{"Japan ", nullptr}, ByName{"", nullptr}})
        EXPECT_EQ(manager->FindBackground(std::string(c.name)), c.expected) << '"' << c.name << '"';
}

TEST_F(BackgroundsTest, FirstStartAppliesTheDefaultAndSavesItUnlocked) {
    // Unlocked() turns an absent list into an empty one, so this holds for either form of a fresh
    // record.
    ASSERT_TRUE(Unlocked().empty());
    // No frame is stepped after this: choosing, applying and saving the default must all be done
    // by the time Build has activated the root.
    Build(THREE);
    ASSERT_NE(manager->currentBackground, nullptr);
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Deafult);
    EXPECT_EQ(BackgroundManager::Instance, manager);
    EXPECT_EQ(Unlocked(), V{BackgoundID::Deafult});
    EXPECT_EQ(Record().backgroundId, BackgoundID::Deafult);
    // Saved() parses without exceptions and gives a discarded value for a missing or broken file.
    // The assert below catches that before the fields are indexed.
    nlohmann::json saved = Saved();
    ASSERT_TRUE(saved.is_object());
    // Ids go to the file as the enum's numbers, here 0 for Deafult. Renumbering the enum would
    // change what files already on players' devices mean.
    EXPECT_EQ(saved["unlockedBackgrounds"], nlohmann::json::array({0}));
    EXPECT_EQ(saved["backgroundId"], 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Sky"}) << "only the one in use is active";
}

TEST_F(BackgroundsTest, ARecordNamingABackgroundTheSceneLacksStartsWithTheFirstFreeOne) {
    // The record is filled before Build because the manager reads it while waking.
    Record().backgroundId = BackgoundID::Russia;
    Record().unlockedBackgrounds = V{BackgoundID::Russia};
    // A locked background comes first in the scene: the free one after it is taken, not it.
    Build({{BackgoundID::Japan, "Japan", true}, {BackgoundID::USA, "Open Sky", false}, {BackgoundID::Deafult, "Sky", false}});
    ASSERT_NE(manager->currentBackground, nullptr);
    // USA wins over Deafult, which is free as well: the fallback goes by scene order and not by
    // the default id.
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::USA);
    EXPECT_EQ(Record().backgroundId, BackgoundID::USA);
    // The new id is appended and Russia stays, so an unlock survives even while the scene has no
    // such background.
    EXPECT_EQ(Unlocked(), (V{BackgoundID::Russia, BackgoundID::USA}));
    EXPECT_EQ(Saved()["backgroundId"], int(BackgoundID::USA));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Open Sky"});
}

TEST_F(BackgroundsTest, ARecordWithoutTheListGainsOneWhenABackgroundIsApplied) {
    Record().unlockedBackgrounds.reset();  // a file holding null
    Build(THREE);
    // Unlocked() would give an empty list if none had been made, so the one entry shows that
    // applying created the list before adding to it.
    EXPECT_EQ(Unlocked(), V{BackgoundID::Deafult});
}

TEST_F(BackgroundsTest, ApplyingALockedBackgroundUnlocksItForGoodAndShowsOnlyIt) {
    Build(THREE);
    // The manager applies a locked background without asking for payment. Whoever calls it decides
    // whether an advert is due, as the chooser's button does.
    manager->SetCurrentBackground(BackgoundID::Egypt);
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Egypt);
    EXPECT_EQ(Unlocked(), (V{BackgoundID::Deafult, BackgoundID::Egypt}));
    EXPECT_EQ(Saved()["backgroundId"], int(BackgoundID::Egypt));
    // Egypt's number is 6, and the ids stand in the order they were unlocked.
    EXPECT_EQ(Saved()["unlockedBackgrounds"], nlohmann::json::array({0, 6}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Egypt"});
    // Back to the sky and again to Egypt: nothing is listed twice.
    manager->SetCurrentBackground(BackgoundID::Deafult);
    manager->SetCurrentBackground(BackgoundID::Egypt);
    EXPECT_EQ(Unlocked(), (V{BackgoundID::Deafult, BackgoundID::Egypt}));
    // An id with no background changes nothing.
    manager->SetCurrentBackground(BackgoundID::Russia);
    // With an unknown id the background in use and the record must both stay as they were, so that
    // the two cannot disagree.
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Egypt);
    EXPECT_EQ(Record().backgroundId, BackgoundID::Egypt);

    // Hiding does not forget the background in use: showing again brings back Egypt alone, with no
    // new call to apply it.
    manager->SetBackgroundVisible(false);
    EXPECT_TRUE(Shown().empty()) << "the map hides every background";
    manager->SetBackgroundVisible(true);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Egypt"});
}

// Sky is missing from every expected list, even in the rows where it is not in use and unlocked
// ones are asked for, because it needs no unlocking. The candidates come from the needUnlock kind,
// less the one in use.
TEST_F(BackgroundsTest, LockedCandidatesLeaveOutTheCurrentOneAndUnlockedOnesOnlyWhenAsked) {
    const std::vector<BackgroundEntry> five = {{BackgoundID::Deafult, "Sky", false},
                                              {BackgoundID::Japan, "Japan", true},
                                              {BackgoundID::USA, "USA", true},
                                              {BackgoundID::Egypt, "Egypt", true},
                                              {BackgoundID::India, "India", true}};
    struct Case {
        const char* name;
        V unlocked;            // in the record before the scene starts
        BackgoundID current;   // applied after it
        V all, stillLocked;    // with includeAllUnlocked true, false
    };
    // In the second row USA is already unlocked, so it is listed with true and dropped with false.
    // In the third, Egypt is missing from both lists because it is in use, and USA again drops out
    // with false, leaving Japan and India.
    const Case cases[] = {
        {"first start", {}, BackgoundID::Deafult,
         {BackgoundID::Japan, BackgoundID::USA, BackgoundID::Egypt, BackgoundID::India},
         {BackgoundID::Japan, BackgoundID::USA, BackgoundID::Egypt, BackgoundID::India}},
        {"one unlocked, the sky in use", {BackgoundID::Deafult, BackgoundID::USA}, BackgoundID::Deafult,
         {BackgoundID::Japan, BackgoundID::USA, BackgoundID::Egypt, BackgoundID::India},
         {BackgoundID::Japan, BackgoundID::Egypt, BackgoundID::India}},
        {"a country in use", {BackgoundID::Deafult, BackgoundID::USA}, BackgoundID::Egypt,
         {BackgoundID::Japan, BackgoundID::USA, BackgoundID::India}, {BackgoundID::Japan, BackgoundID::India}},
        {"every one unlocked", {BackgoundID::Deafult, BackgoundID::Japan, BackgoundID::USA, BackgoundID::Egypt, BackgoundID::India},
         BackgoundID::India, {BackgoundID::Japan, BackgoundID::USA, BackgoundID::Egypt}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applying a background adds it to the record, so each case needs a new record, or the
        // unlocks of one row would shorten the lists of the next.
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        Record().unlockedBackgrounds = c.unlocked;
        Build(five);
        // This unlocks the current background too: in the third row Egypt joins the record here,
        // though the row's unlocked list lacks it.
        manager->SetCurrentBackground(c.current);
        EXPECT_EQ(Ids(manager->GetAllLockedBackground(true)), c.all);
        EXPECT_EQ(Ids(manager->GetAllLockedBackground(false)), c.stillLocked);
        // Each case builds its own manager in the same world, so this one goes at once, along with
        // its children. The manager pointer is stale until the next Build.
        DestroyImmediate(manager->gameObject);
    }
}

TEST_F(BackgroundsTest, TheListsByKindFollowEachBackgroundsFlagInSceneOrder) {
    Build({{BackgoundID::Deafult, "Sky", false},
           {BackgoundID::Japan, "Japan", true},
           {BackgoundID::USA, "USA", false},
           {BackgoundID::Egypt, "Egypt", true}});
    // These lists split by the needUnlock flag, whatever the record says: on this first start USA
    // counts as normal without being in the unlocked list.
    EXPECT_EQ(Ids(manager->normalBackgrounds), (V{BackgoundID::Deafult, BackgoundID::USA}));
    EXPECT_EQ(Ids(manager->needUnlockBackgrounds), (V{BackgoundID::Japan, BackgoundID::Egypt}));
    // Unlocking keeps a background in its kind.
    manager->SetCurrentBackground(BackgoundID::Japan);
    EXPECT_EQ(Ids(manager->needUnlockBackgrounds), (V{BackgoundID::Japan, BackgoundID::Egypt}));
    // The lists are rebuilt from the flags as they stand.
    manager->allBackgrounds[0]->data.needUnlock = true;
    // Sky (0) and Egypt (3) swap kinds. After the rebuild scene order gives USA (2), Egypt (3) as
    // normal and Sky (0), Japan (1) as needing an unlock.
    manager->allBackgrounds[3]->data.needUnlock = false;
    manager->UpdateUnlockedList();
    EXPECT_EQ(Ids(manager->normalBackgrounds), (V{BackgoundID::USA, BackgoundID::Egypt}));
    EXPECT_EQ(Ids(manager->needUnlockBackgrounds), (V{BackgoundID::Deafult, BackgoundID::Japan}));
    // The two lists share out the scene, 2 + 2 = 4, with no background dropped or listed twice.
    EXPECT_EQ(manager->normalBackgrounds.size() + manager->needUnlockBackgrounds.size(), manager->allBackgrounds.size());
}

// Adds the chooser panel to the manager's scene. A tap on a button goes to the advert double or
// straight to the manager, and the tests read the outcome from the marks, the record and the saved
// file.
class ChooserTest : public BackgroundsTest {
protected:
    // The chooser with one button per id (Russia has no background), each with its two marks.
    void BuildWithChooser(const std::vector<BackgroundEntry>& entries, const V& buttons) {
        // Runs while the manager's object is still inactive, so backgroundChoose is set before the
        // manager wakes and applies its first background.
        Build(entries, [&](GameObject*) {
            panel = GameObject::Create("PopupBackground");
            panel->SetActive(false);
            // The buttons are made under the inactive panel before the chooser is added. The test
            // does not fill backgroundButtons itself: the chooser gathers them, and Marks() relies
            // on them coming in this order.
            for (BackgoundID id : buttons) {
                GameObject* g = GameObject::Create(std::string(ToString(id)), panel->transform);
                auto* b = g->AddComponent<BackgroundButton>();
                b->id = id;
                b->adIcon = GameObject::Create("AdIcon", g->transform);
                b->useIcon = GameObject::Create("UseIcon", g->transform);
            }
            chooser = panel->AddComponent<BackgroundChoose>();
            manager->backgroundChoose = chooser;
        });
        // The panel opens after the manager has applied its background, so the first drawing
        // already has one in use to mark.
        panel->SetActive(true);
    }
    // Gives null for an id without a button. The tests use the result unchecked, so ask just for
    // ids passed to BuildWithChooser.
    BackgroundButton* ButtonOf(BackgoundID id) const {
        for (BackgroundButton* b : chooser->backgroundButtons)
            if (b->id == id) return b;
        return nullptr;
    }
    // "ad" and/or "use" per button, in order.
    std::vector<std::string> Marks() const {
        // Both marks showing would read "aduse" and neither "", so an expected "use" also checks
        // that the advert badge is off. activeSelf is read, so this works while the panel is
        // hidden.
        std::vector<std::string> out;
        for (BackgroundButton* b : chooser->backgroundButtons)
            out.push_back(std::string(b->adIcon->activeSelf() ? "ad" : "") + (b->useIcon->activeSelf() ? "use" : ""));
        return out;
    }
    GameObject* panel = nullptr;
    BackgroundChoose* chooser = nullptr;
    PendingRewarded ads;
};

TEST_F(ChooserTest, FirstStartMarksTheDefaultInUseAndBadgesEveryLockedOne) {
    BuildWithChooser(THREE, {BackgoundID::Deafult, BackgoundID::Japan, BackgoundID::Egypt, BackgoundID::Russia});
    ASSERT_EQ(chooser->backgroundButtons.size(), 4u);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"use", "ad", "ad", ""})) << "a button without a background shows neither";
    ButtonOf(BackgoundID::Russia)->SetBackground();
    EXPECT_TRUE(ads.placements.empty()) << "nor asks for an advert that could pay for nothing";
    EXPECT_EQ(Unlocked(), V{BackgoundID::Deafult});
}

TEST_F(ChooserTest, ALockedBackgroundIsAppliedOnlyWhenTheAdvertPays) {
    BuildWithChooser(THREE, {BackgoundID::Deafult, BackgoundID::Japan, BackgoundID::Egypt});
    ButtonOf(BackgoundID::Japan)->SetBackground();
    ASSERT_EQ(ads.placements, std::vector<std::string>{"default"});
    // Close drops the waiting callback without running it. The tap itself must therefore change
    // nothing, and applying has to wait for the reward.
    ads.Close();  // closed early
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Deafult);
    EXPECT_EQ(Unlocked(), V{BackgoundID::Deafult});
    EXPECT_EQ(Marks(), (std::vector<std::string>{"use", "ad", "ad"}));

    ButtonOf(BackgoundID::Japan)->SetBackground();
    // Pay runs the callback on the spot and no frame follows, so applying, saving and redrawing
    // all happen inside it.
    ads.Pay();
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Japan);
    EXPECT_EQ(Unlocked(), (V{BackgoundID::Deafult, BackgoundID::Japan}));
    EXPECT_EQ(Saved()["backgroundId"], int(BackgoundID::Japan));
    EXPECT_EQ(Marks(), (std::vector<std::string>{"", "use", "ad"})) << "the chooser is redrawn at once";
    EXPECT_EQ(Shown(), std::vector<std::string>{"Japan"});

    // Unlocked ones apply at once, without an advert.
    ButtonOf(BackgoundID::Deafult)->SetBackground();
    // The count stays at the two taps on Japan, one closed and one paid; this third tap asked for
    // none.
    EXPECT_EQ(ads.placements.size(), 2u);
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Deafult);
    // Japan now shows neither mark: it is unlocked, so it has no badge, and it is no longer in
    // use.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"use", "", "ad"}));
}

TEST_F(ChooserTest, ShowingThePanelRedrawsItFromTheRecord) {
    BuildWithChooser(THREE, {BackgoundID::Deafult, BackgoundID::Japan, BackgoundID::Egypt});
    panel->SetActive(false);
    manager->SetCurrentBackground(manager->FindBackground(BackgoundID::Egypt));  // the ticket's way: no redraw
    // The marks are out of date here, since the record already names Egypt. Code that applies a
    // background this way while the panel is open has to redraw the chooser itself.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"use", "ad", "ad"}));
    panel->SetActive(true);
    // Egypt moves from "ad" straight to "use" because applying it also unlocked it, while Sky,
    // unlocked but idle, loses its mark.
    EXPECT_EQ(Marks(), (std::vector<std::string>{"", "ad", "use"}));
}
