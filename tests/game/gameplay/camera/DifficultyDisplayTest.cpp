/*
 * Plays the difficulty banner in a stepped world and samples it at chosen frames: the group fades
 * in, the body slides along x from one marker to another, and then the stars appear one after
 * another. The fixture wires the banner by hand while it is inactive, activates it and only then
 * places the markers. The tests depend on that order and on 60 steps a second, as they look just
 * before and just after each event. Further tests cover an inactive banner and the centring of the
 * stars.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/camera/DifficultyDisplay.h"
#include "game/toolkit/effects/EasyEffect.h"

namespace {

class DifficultyDisplayTest : public ::testing::Test {
protected:
    static constexpr int STAR_COUNT = 5;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        GameObject::Create("EasyEffect")->AddComponent<EasyEffect>();
        banner = CreateUiObject("DifficultyDisplay");
        banner->SetActive(false);
        group = banner->AddComponent<CanvasGroup>();
        display = banner->AddComponent<DifficultyDisplay>();
        GameObject* body = CreateUiObject("Body", banner->transform);
        display->body = body;
        display->startPos = CreateUiObject("StartPos", banner->transform)->transform;
        display->defaultPos = CreateUiObject("DefaultPos", banner->transform)->transform;
        for (int i = 0; i < STAR_COUNT; ++i)
            display->stars.push_back(CreateUiObject("Star", body->transform)->AddComponent<Image>());
        banner->SetActive(true);
        // Markers placed once the layout has run on activation, which would overwrite them.
        display->startPos->SetPosition({-10, 4, 0});
        display->defaultPos->SetPosition({2, -1, 0});
        world.Step(Time::STEP);
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // Counts activeSelf and not activeInHierarchy, so the result still means something when the
    // banner itself is switched off.
    int ShownStars() const {
        int n = 0;
        for (Image* s : display->stars) n += s->gameObject->activeSelf() ? 1 : 0;
        return n;
    }

    World world;
    GameObject* banner = nullptr;
    CanvasGroup* group = nullptr;
    DifficultyDisplay* display = nullptr;
};

TEST_F(DifficultyDisplayTest, EnablingHidesTheBannerFromTouches) {
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

// 1.5 s until the body lands (0.5 s wait, 1 s slide), then one star every 0.1 s.
TEST_F(DifficultyDisplayTest, BannerFadesSlidesAndThenCountsItsStars) {
    // A count above the number of stars is cut to it, so 9 shows 5. Zero lands the body and shows
    // none.
    struct Case {
        int count;
        int finalStars;
    } cases[] = {{4, 4}, {0, 0}, {9, STAR_COUNT}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        // All stars are switched on first, so the zero checked after the call proves that it hides
        // what an earlier run left showing.
        for (Image* s : display->stars) s->gameObject->SetActive(true);
        display->DisplayDifficulty(c.count);
        EXPECT_EQ(ShownStars(), 0);
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_EQ(display->body->transform->position(), Vector3(-10, 4, 0));
        world.StepFrames(30);
        EXPECT_FLOAT_EQ(group->alpha, 1) << "fade-in takes half the slide time";
        EXPECT_FLOAT_EQ(display->body->transform->position().x, -10) << "waits before sliding";
        // This is frame 89 of the 90 that the wait and the slide take together, the last one
        // before the body lands.
        world.StepFrames(59);
        EXPECT_LT(display->body->transform->position().x, 2);
        EXPECT_EQ(ShownStars(), 0) << "no star before the body lands";
        world.StepFrames(1);
        EXPECT_FLOAT_EQ(display->body->transform->position().x, 2);
        EXPECT_FLOAT_EQ(display->body->transform->position().y, 4) << "only x slides";
        // The samples fall on frames 93, 99, 105 and so on, three frames away from the moments
        // when a star appears, so a rounding error in the time cannot change a count.
        world.StepFrames(3);  // half-way between two stars from here on
        for (int shown = 1; shown <= c.finalStars; ++shown) {
            EXPECT_EQ(ShownStars(), shown);
            EXPECT_LT(display->stars[static_cast<size_t>(shown - 1)]->transform()->localScale().x, 0.5f) << "pops from 0";
            world.StepFrames(6);
        }
        // One more second lets the last pop reach full size and would expose a star beyond
        // finalStars.
        world.StepFrames(60);
        EXPECT_EQ(ShownStars(), c.finalStars);
        for (int i = 0; i < c.finalStars; ++i)
            EXPECT_FLOAT_EQ(display->stars[static_cast<size_t>(i)]->transform()->localScale().x, 1);
    }
}

TEST_F(DifficultyDisplayTest, SlideDeceleratesOnAnOutQuadCurve) {
    display->DisplayDifficulty(1);
    world.StepFrames(60);  // 0.5 s into the slide
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so x is -10 + 9 = -1, against -4 for a linear
    // slide.
    EXPECT_NEAR(display->body->transform->position().x, -10 + 12 * 0.75f, 1e-3f);
}

TEST_F(DifficultyDisplayTest, InactiveBannerIsLeftAsItWas) {
    for (Image* s : display->stars) s->gameObject->SetActive(true);
    group->alpha = 0.4f;
    display->body->transform->SetPosition({5, 5, 0});
    banner->SetActive(false);
    // Written again after the switch-off, so the final check does not depend on what deactivation
    // does to the group.
    group->alpha = 0.4f;
    display->DisplayDifficulty(3);
    // 200 frames are more than three seconds, longer than the whole show with three stars, so a
    // late start would be caught too.
    world.StepFrames(200);
    EXPECT_FLOAT_EQ(group->alpha, 0.4f);
    EXPECT_EQ(display->body->transform->position(), Vector3(5, 5, 0));
    EXPECT_EQ(ShownStars(), STAR_COUNT);
}

}  // namespace

// With a spacing the stars to show are centred in their row, whatever their count; without one
// they keep the places the scene gave them.
TEST_F(DifficultyDisplayTest, StarsToShowAreCentredWhenASpacingIsSet) {
    for (int i = 0; i < STAR_COUNT; ++i) display->stars[i]->rectTransform()->SetAnchoredPosition({-200.0f + 100 * i, -50});
    display->DisplayDifficulty(2);
    EXPECT_FLOAT_EQ(display->stars[0]->rectTransform()->anchoredPosition().x, -200) << "no spacing: left as placed";

    display->starSpacing = 100;
    // Star i of n sits at (i - (n - 1) / 2) * spacing: with four stars the first is at -1.5 * 100
    // = -150. A count of 9 is cut to 5 before centring, which puts the first star at -200 and not
    // at -400.
    struct Case {
        int count;
        std::vector<float> xs;
    } cases[] = {{1, {0}}, {3, {-100, 0, 100}}, {4, {-150, -50, 50, 150}}, {9, {-200, -100, 0, 100, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        display->DisplayDifficulty(c.count);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Vector2 p = display->stars[i]->rectTransform()->anchoredPosition();
            EXPECT_FLOAT_EQ(p.x, c.xs[i]) << "star " << i;
            EXPECT_FLOAT_EQ(p.y, -50) << "star " << i << " keeps its row";
        }
    }
}
