// Achievements and traveller titles: the sorted list, the popup presenting a milestone exactly
// when the count meets it (and once a run), the book's entries and detail bar, the button's
// badge, and the title bands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/progression/achievements/Achievement.h"
#include "game/progression/achievements/AchievementsReadable.h"
#include "game/progression/achievements/ArchievementGiftPopup.h"
#include "game/progression/achievements/ButtonAchievement.h"
#include "game/progression/achievements/InfoAchievement.h"
#include "game/progression/achievements/TitleProgress.h"
#include "game/progression/flow/GameSceneManager.h"

namespace {
// Without a title the requirement itself becomes the title, printed with six decimals: A(10) is
// called "10.000000". The description is built from whichever title results.
AchievementsReadable A(float flags, const std::string& title = "") {
    AchievementsReadable a;
    a.achievementNumberFlagRequire = flags;
    a.achievementTitle = title.empty() ? std::to_string(flags) : title;
    a.achievementDescription = "Draw " + a.achievementTitle;
    return a;
}

std::vector<std::string> Titles(const std::vector<AchievementsReadable>& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a.achievementTitle);
    return out;
}

// Gives each test a new record in its own data directory and a world that has already run one
// frame. The tests set the flag count or the level, build the objects under test by hand and step
// the world to let animations run.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-achievements-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        world.Step(Time::STEP);
    }
    void TearDown() override {
        // Tweens are shared by the whole process while the objects they animate belong to this
        // fixture's world, so they are stopped before that world goes away.
        Tween::KillAll();
        GameSystem::userdata.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Time::STEP);
    }
    void SetFlags(int n) {
        // Replaces the finished countries instead of adding to them, so SetFlags(6) after
        // SetFlags(5) means six flags and 0 empties the record. countryLib must not be null here.
        auto& lib = *GameSystem::userdata->countryLib;
        lib.clear();
        for (int i = 0; i < n; ++i) lib["COUNTRY" + std::to_string(i)] = LevelState::Finish;
    }
    // The popup controller over a list, with the gameplay view (as the scene manager sees it) shown.
    ArchievementGiftPopup* MakePopup(std::vector<AchievementsReadable> list) {
        // A second call within a test reuses the scene manager, and with it the gameplay canvas
        // whose visibility the test may have changed.
        if (!GameSceneManager::Instance) {
            GameObject* flow = GameObject::Create("GameSceneManager");
            flow->SetActive(false);
            flow->AddComponent<GameSceneManager>()->canvasGameplay = GameObject::Create("Canvas");
            flow->SetActive(true);
        }
        GameObject* root = CreateUiObject("CanvasAchievements");
        // The controller does its first check as it wakes, so the list, image, text and popup must
        // be in place before the root is activated. Callers read lastedArchievement() straight
        // after this method, without a step.
        root->SetActive(false);
        auto* gift = root->AddComponent<ArchievementGiftPopup>();
        gift->archivementReadableList = std::move(list);
        GameObject* popup = CreateUiObject("Popup", root->transform);
        popup->AddComponent<Image>();
        CreateUiObject("Glow", popup->transform);
        GameObject* badge = CreateUiObject("Badge", popup->transform);
        gift->archievementImage = CreateUiObject("Img", badge->transform)->AddComponent<Image>();
        gift->textAchievementTitle = CreateUiObject("Title", popup->transform)->AddComponent<Text>();
        // Hidden to begin with, so an active popup afterwards means that the controller has
        // presented something.
        popup->SetActive(false);
        gift->achievementGiftPopup = popup;
        root->SetActive(true);
        return gift;
    }

    std::filesystem::path dataDir;
    World world;
};
}  // namespace

// The requirement drops the fraction: 5.7 counts as 5 and 0.4 as 0. That makes "five" and "five-b"
// a tie, and the sort must be stable to keep them in the order given.
TEST(AchievementsList, SortedByTheWholeRequirementKeepingTiesInOrder) {
    std::vector<AchievementsReadable> list = {A(10.9f, "ten-a"), A(5, "five"), A(10.2f, "ten-b"), A(1.5f, "one"),
                                              A(5.7f, "five-b"), A(0.4f, "none")};
    Achievements::Sort(list);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"none", "one", "five", "five-b", "ten-a", "ten-b"}))
        << "10.9 and 10.2 both require 10: they keep their order";
    // The result is the index of the last entry whose requirement is not above the count, or -1 if
    // there is none. A count of 5 gives 3 because the tied entries sit at 2 and 3, 4 falls back to
    // index 1, and 0 already reaches "none".
    struct Case {
        int count, want;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {4, 1}, {5, 3}, {9, 3}, {10, 5}, {1000, 5}};
    for (const Case& c : cases) EXPECT_EQ(Achievements::LastReached(list, c.count), c.want) << c.count << " flags";
    EXPECT_EQ(Achievements::LastReached({}, 5), -1);
}

// The entry without a title is dropped without disturbing its neighbours, and no badge is
// requested for it.
TEST(AchievementsList, ParsesThePacksEntriesAndLeavesOutBrokenOnes) {
    nlohmann::json doc = nlohmann::json::parse(R"({"achievements": [
        {"title": "First", "description": "One.", "flags": 1, "badge": {"texture": "ui/a.png"}},
        {"description": "no title", "flags": 3},
        {"title": "All", "description": "Every.", "flags": 204, "badge": {"texture": "ui/b.png"}}]})");
    std::vector<std::string> asked;
    auto list = Achievements::Parse(doc, [&](const std::string& t) {
        asked.push_back(t);
        return SpritePtr();
    });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].achievementTitle, "First");
    EXPECT_EQ(list[1].Requirement(), 204);
    EXPECT_EQ(list[1].badge, "ui/b.png");
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/a.png", "ui/b.png"}));
    // A document that is an array has no "achievements" key, so the result is an empty list and
    // not an error. With no entries there is no badge to load, which is why the loader can be left
    // empty.
    EXPECT_TRUE(Achievements::Parse(nlohmann::json::array(), {}).empty());
}

// Unlike LastReached, the popup wants an exact match: four flags are past "One" but present
// nothing. The index refers to the sorted list One, Five, Ten, so five flags give 1 although
// "Five" was passed in last.
TEST_F(AchievementsTest, PresentsAMilestoneWhenTheCountMeetsItExactlyAndOnceARun) {
    std::vector<AchievementsReadable> list = {A(10, "Ten"), A(1, "One"), A(5, "Five")};  // sorted when created
    SetFlags(4);
    ArchievementGiftPopup* gift = MakePopup(list);
    EXPECT_EQ(gift->lastedArchievement(), -1) << "4 flags meet no milestone exactly";
    EXPECT_FALSE(gift->achievementGiftPopup->activeSelf());

    SetFlags(5);
    gift->GetLastedArchievement();
    EXPECT_EQ(gift->lastedArchievement(), 1) << "the fifth flag presents the second achievement";
    EXPECT_TRUE(gift->achievementGiftPopup->activeSelf());
    Step(90);
    EXPECT_EQ(gift->textAchievementTitle->text(), "Five");

    // Hidden by hand, so that a second presentation would show up as the popup becoming active
    // again.
    gift->achievementGiftPopup->SetActive(false);
    gift->GetLastedArchievement();
    EXPECT_FALSE(gift->achievementGiftPopup->activeSelf()) << "not twice in a run";
    SetFlags(6);
    gift->GetLastedArchievement();
    EXPECT_FALSE(gift->achievementGiftPopup->activeSelf()) << "the sixth presents nothing";

    // A new run (a fresh controller) that starts with exactly five flags presents it again.
    SetFlags(5);
    // The record still holds five flags, so the fresh presentation shows that the memory of what
    // was presented belongs to the controller and is not saved with the player.
    ArchievementGiftPopup* next = MakePopup(list);
    EXPECT_EQ(next->lastedArchievement(), 1);
    EXPECT_TRUE(next->achievementGiftPopup->activeSelf());
}

TEST_F(AchievementsTest, WaitsForTheGameplayViewBeforeShowing) {
    SetFlags(1);
    MakePopup({A(1)});  // makes the scene manager
    Step();             // which shows the gameplay view as it starts
    GameObject* canvas = GameSceneManager::Instance->canvasGameplay;
    canvas->SetActive(false);  // the map view
    // The first popup was needed just to create the scene manager. This second one wakes while the
    // canvas is hidden: it finds its milestone at once, at index 0, but holds the popup back until
    // the canvas is active again.
    ArchievementGiftPopup* gift = MakePopup({A(1)});
    EXPECT_EQ(gift->lastedArchievement(), 0);
    EXPECT_TRUE(gift->waiting());
    Step(30);
    EXPECT_FALSE(gift->achievementGiftPopup->activeSelf());
    canvas->SetActive(true);
    Step(2);
    EXPECT_FALSE(gift->waiting());
    EXPECT_TRUE(gift->achievementGiftPopup->activeSelf());
}

// The entry is faded to 0.25 below its requirement and opaque from it on. The bar shows flags
// divided by the requirement, capped at 1: 9 of 10 gives 0.9 and 15 of 10 gives 1. The closing
// case with 0 flags also checks that a full bar runs back down.
TEST_F(AchievementsTest, BookEntriesShowWhetherReachedAndTheDetailBarFillsToTheShare) {
    GameObject* info = CreateUiObject("Info");
    info->SetActive(false);
    auto* detail = info->AddComponent<InfoAchievement>();
    detail->progressBar = CreateUiObject("Bar", info->transform)->AddComponent<Image>();
    detail->title = CreateUiObject("Title", info->transform)->AddComponent<Text>();
    info->SetActive(true);
    struct Case {
        int flags;
        float alpha, fill;
    } cases[] = {{9, 0.25f, 0.9f}, {10, 1, 1}, {15, 1, 1}, {0, 0.25f, 0}};
    for (const Case& c : cases) {
        SetFlags(c.flags);
        GameObject* e = CreateUiObject("Entry");
        // Inactive until the requirement is assigned, because the alpha is read right after
        // activation, without a step.
        e->SetActive(false);
        auto* entry = e->AddComponent<Achievement>();
        entry->achievementsReadable = A(10, "Ten");
        e->SetActive(true);
        EXPECT_FLOAT_EQ(entry->canvasGroup->alpha, c.alpha) << c.flags << " flags";
        // The entry is given no pointer to the detail view, yet the click must reach the one
        // InfoAchievement made above, which all the cases share.
        entry->OnClickDisplay();
        Step(60);
        EXPECT_NEAR(detail->progressBar->fillAmount, c.fill, 1e-5) << c.flags << " flags";
        EXPECT_EQ(detail->title->text(), "Ten");
    }
    // From here on SetFlags can't be used in this test, since it dereferences countryLib.
    GameSystem::userdata->countryLib.reset();
    GameObject* e = CreateUiObject("NoLib");
    auto* entry = e->AddComponent<Achievement>();
    entry->achievementsReadable = A(10);
    EXPECT_FLOAT_EQ(entry->canvasGroup->alpha, 0.25f) << "a record without countryLib";
}

// The badge follows the record's level and not the number of finished flags. The list is passed in
// unsorted, so level 7 giving index 1 shows that it was sorted to 1, 5, 10 first. Below the first
// requirement the index is -1, the button can't be pressed and the image is transparent.
TEST_F(AchievementsTest, ButtonWearsTheBadgeTheLevelReachedOrNothing) {
    struct Case {
        int level;
        int shown;
        bool usable;
    } cases[] = {{0, -1, false}, {1, 0, true}, {7, 1, true}, {12, 2, true}};
    for (const Case& c : cases) {
        GameSystem::userdata->level = c.level;
        GameObject* g = CreateUiObject("BtnAchievement");
        g->SetActive(false);
        Button* button = g->AddComponent<Button>();
        auto* b = g->AddComponent<ButtonAchievement>();
        b->image = CreateUiObject("Badge", g->transform)->AddComponent<Image>();
        b->archivementReadableList = {A(10), A(1), A(5)};
        g->SetActive(true);
        // Long enough for the badge to settle at its final alpha.
        Step(70);
        EXPECT_EQ(b->shown(), c.shown) << "level " << c.level;
        EXPECT_EQ(button->interactable(), c.usable) << "level " << c.level;
        EXPECT_FLOAT_EQ(b->image->color.a, c.usable ? 1.0f : 0.0f) << "level " << c.level;
    }
}

// Progress is the level's distance from the start of its band divided by the band's width. Level
// 49 lies in the band from 30 to 50, so it gets 19/20 = 0.95. A band's upper end belongs to the
// next one, which is why 50 starts again at 0. The first band has an empty title but still fills,
// and the last runs from 170 up to but not including 188, giving 17/18 at 187.
TEST(TitleBands, EachLevelGetsItsTitleAndTheShareOfItsBand) {
    TitleProgress t;
    struct Case {
        int level;
        const char* title;
        float progress;
    } cases[] = {{0, "", 0},           {9, "", 0.9f},         {10, "Tourist", 0},          {19, "Tourist", 0.9f},
                 {20, "Traveller", 0}, {30, "Explorer", 0},   {49, "Explorer", 0.95f},     {50, "Investigator", 0},
                 {70, "Cultural researcher", 0}, {110, "Geological explorer", 0}, {140, "National Explorer", 0},
                 {170, "Space explorer", 0}, {187, "Space explorer", 17.0f / 18}};
    for (const Case& c : cases) {
        // Starting from -1, values that Band should not produce, makes it plain that both outputs
        // were written.
        int index = -1;
        float progress = -1;
        ASSERT_TRUE(t.Band(c.level, index, progress)) << c.level;
        EXPECT_EQ(t.titles[index], c.title) << c.level;
        EXPECT_FLOAT_EQ(progress, c.progress) << c.level;
    }
    // Outside the bands Band returns false and must leave the index as it was, so a caller can
    // keep showing the previous title.
    int index = 7;
    float progress = 0.5f;
    for (int outside : {188, 500, -1}) {
        EXPECT_FALSE(t.Band(outside, index, progress)) << outside;
        EXPECT_EQ(index, 7);
    }
}

TEST_F(AchievementsTest, TitleDisplayFollowsTheLevelAndStaysPutPastTheLastBand) {
    GameObject* g = CreateUiObject("Title");
    g->SetActive(false);
    auto* t = g->AddComponent<TitleProgress>();
    t->titleText = CreateUiObject("Text", g->transform)->AddComponent<Text>();
    t->progressBar = CreateUiObject("Bar", g->transform)->AddComponent<Slider>();
    // Set before activation, because the display takes the level as it starts.
    GameSystem::userdata->level = 19;
    g->SetActive(true);
    Step(30);
    EXPECT_EQ(t->titleText->text(), "Tourist");
    // The target is 0.9, so the bounds of 0.3 and 0.6 are one third and two thirds of the way. A
    // bar that jumped to its target would fail here.
    EXPECT_GT(t->progressBar->value(), 0.3f) << "the bar runs up linearly over 1 s";
    EXPECT_LT(t->progressBar->value(), 0.6f);
    Step(40);
    EXPECT_NEAR(t->progressBar->value(), 0.9f, 1e-5);
    GameSystem::userdata->level = 188;
    t->LoadProgressBar();
    // Waits as long as the first run took, so a bar that had begun to move would have moved
    // visibly by the check.
    Step(70);
    EXPECT_EQ(t->titleText->text(), "Tourist") << "188 leaves the display as it was";
    EXPECT_NEAR(t->progressBar->value(), 0.9f, 1e-5);
}
