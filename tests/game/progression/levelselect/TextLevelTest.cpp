/*
 * Checks the level caption, first as a plain function of the player record and then as a component
 * that keeps a text up to date. The record is the static GameSystem::userdata, renewed for each
 * test. The component picks up changes to it when a frame runs, not at the moment they are made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/progression/levelselect/TextLevel.h"

namespace {

class TextLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }
    // The keys differ, so the library grows by exactly n entries when it starts out empty.
    static void DrawCountries(int n) {
        for (int i = 0; i < n; ++i) (*GameSystem::userdata->countryLib)["C" + std::to_string(i)] = LevelState::Finish;
    }
    World world;
};

TEST_F(TextLevelTest, CaptionCountsDrawnFlagsThenTheLevelFrom204On) {
    // Below record level 204 the caption is the number of drawn countries plus one, so 3 drawn at
    // level 203 gives 4. From 204 on it is the level plus one, so the same 3 drawn give 205.
    struct Case {
        int drawn, level;
        const char* caption;
    } cases[] = {
        {0, 0, "LEVEL 1"}, {5, 5, "LEVEL 6"}, {5, 40, "LEVEL 6"}, {3, 203, "LEVEL 4"}, {3, 204, "LEVEL 205"},
        {150, 210, "LEVEL 211"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        GameSystem::userdata->countryLib->clear();
        DrawCountries(c.drawn);
        GameSystem::userdata->level = c.level;
        EXPECT_EQ(TextLevel::Caption(*GameSystem::userdata), c.caption);
    }
}

TEST_F(TextLevelTest, ShowsOnCreationGivesAMissingLibraryAndFollowsNewCountries) {
    // Removes the library altogether, so that creating the component has to put one back;
    // DrawCountries relies on it further down.
    GameSystem::userdata->countryLib.reset();
    GameObject* obj = CreateUiObject("TextLevel");
    obj->AddComponent<Text>();
    auto* caption = obj->AddComponent<TextLevel>();
    ASSERT_TRUE(GameSystem::userdata->countryLib.has_value());
    EXPECT_EQ(caption->txtLevel->text(), "LEVEL 1");
    world.Step(Time::STEP);
    DrawCountries(5);
    EXPECT_EQ(caption->txtLevel->text(), "LEVEL 1");
    world.Step(Time::STEP);
    EXPECT_EQ(caption->txtLevel->text(), "LEVEL 6");
    // The field keeps the plain count, 5, while the caption shows one more.
    EXPECT_EQ(caption->currentLevel, 5);
}

}  // namespace
