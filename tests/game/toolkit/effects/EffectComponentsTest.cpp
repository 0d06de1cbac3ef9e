/*
 * Exercises the small visual effect components one at a time: a test puts a component on an object
 * in the fixture's world, steps a counted number of frames and compares the scale, colour or alpha
 * with values worked out by hand. Since the clock moves a fixed 1/60 s per frame, a duration turns
 * into an exact frame count, and several checks sit on the last frame before an event and on the
 * event's own frame. Where a component starts work on being enabled, its object is switched off
 * and on again.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/toolkit/effects/BounceLoop.h"
#include "game/toolkit/effects/BounceOnClick.h"
#include "game/toolkit/effects/EffectBubble.h"
#include "game/toolkit/effects/EffectFade.h"
#include "game/toolkit/effects/EffectOnClose.h"
#include "game/toolkit/effects/EffectOnOpen.h"
#include "game/toolkit/effects/TextMeshProFader.h"
#include "tests/game/toolkit/effects/EffectTestSupport.h"

using fxtest::EffectTest;

namespace {
// One step of the world's clock, so a rate per second times FRAME is the change expected from a
// single frame.
constexpr float FRAME = 1 / 60.0f;

::testing::AssertionResult SameColour(Color a, Color b) {
    // The differences of all four channels are added up, so the tolerance covers the whole colour
    // and not each channel by itself.
    float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
    if (d < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}
}  // namespace

TEST_F(EffectTest, BounceOnClickAlwaysBouncesFromTheScaleItWasMadeWith) {
    GameObject* gift = CreateUiObject("BtnGift");
    Button* button = gift->AddComponent<Button>();
    auto* bounce = gift->AddComponent<BounceOnClick>();
    EXPECT_EQ(bounce->button, button);

    button->onClick.Invoke();
    Frames(3);  // halfway into the squash
    EXPECT_NEAR(Scale(gift).x, 1.1f, 1e-5f);
    button->onClick.Invoke();  // a quick second tap starts again from (1, 1)
    // The reset happens inside the click itself, before a frame runs. The whole vector is
    // compared, so the z of 0 counts too.
    EXPECT_EQ(Scale(gift), Vector3(1, 1, 0));
    // Six frames complete the squash: three gave 1.1, so six give 1.2 across and 0.8 down. Had the
    // first tap's bounce carried on, it would already be past this point.
    Frames(6);
    EXPECT_NEAR(Scale(gift).x, 1.2f, 1e-5f);
    EXPECT_NEAR(Scale(gift).y, 0.8f, 1e-5f);
    Frames(12);
    EXPECT_NEAR(Scale(gift).x, 1, 1e-6f);
    EXPECT_NEAR(Scale(gift).y, 1, 1e-6f);

    // Without a button it says so once and never moves.
    GameObject* plain = GameObject::Create("Plain");
    // A size other than 1 makes a stray reset visible, not just a stray bounce.
    plain->transform->SetLocalScale({2, 2, 2});
    plain->AddComponent<BounceOnClick>()->Bounce();
    Frames(6);
    EXPECT_EQ(Scale(plain), Vector3(2, 2, 2));
    EXPECT_EQ(logs.Texts().back(), "BounceOnClick on 'Plain': no Button on the object, so it will not bounce");
}

TEST_F(EffectTest, BounceLoopTurnsAtItsSizesAndRestartsUpwards) {
    GameObject* g = GameObject::Create("Arrow");
    auto* loop = g->AddComponent<BounceLoop>();  // 4 a second between 0.9 and 1.1
    // Each frame moves 4/60 = 0.0667. The limit is tested after the move and the overshoot is
    // kept, so the scale reaches 1.1333 before it turns at 1.1, and 0.8667 before it turns at 0.9.
    const float want[] = {1.0667f, 1.1333f, 1.0667f, 1.0f, 0.9333f, 0.8667f, 0.9333f};
    for (float w : want) {
        Frames(1);
        EXPECT_NEAR(Scale(g).x, w, 1e-3f);
        EXPECT_EQ(Scale(g).x, Scale(g).y);
        EXPECT_EQ(Scale(g).x, Scale(g).z);
    }
    // From 0.9333 the four frames give 1.0, 1.0667, 1.1333 and 1.0667, which leaves the speed
    // negative when the object is switched off.
    Frames(4);  // up past 1.1 and one step back down
    EXPECT_LT(loop->speed, 0);
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_GT(loop->speed, 0);
    // Read after the restart, so the next check depends only on the direction and the step, not on
    // which scale the loop resumes from.
    float before = Scale(g).x;
    Frames(1);
    EXPECT_NEAR(Scale(g).x, before + 4 * FRAME, 1e-5f);
}

TEST_F(EffectTest, EffectBubbleBreathesBetweenItsScalesOneHalfCycleASecond) {
    GameObject* g = GameObject::Create("Bubble");
    auto* bubble = g->AddComponent<EffectBubble>();
    std::vector<int> turns;
    float lo = 1, hi = 1;
    bool dir = bubble->isBigger;
    // A half cycle covers 0.05 at 0.05 a second, about 60 frames. Even at 62 frames each, four
    // turns fit into 250.
    for (int f = 1; f <= 250; ++f) {
        Frames(1);
        lo = std::min(lo, Scale(g).x);
        hi = std::max(hi, Scale(g).x);
        EXPECT_EQ(Scale(g).z, 0);
        // The comma keeps both steps under the if: the frame is noted and the new direction
        // becomes the one to compare with.
        if (bubble->isBigger != dir) turns.push_back(f), dir = bubble->isBigger;
    }
    // The scale may pass either limit by one frame's step, as the turn comes only once the limit
    // is crossed.
    EXPECT_GE(lo, 0.95f - 0.05f * FRAME - 1e-5f);
    EXPECT_LE(hi, 1 + 0.05f * FRAME + 1e-5f);
    ASSERT_GE(turns.size(), 4u);
    EXPECT_NEAR(turns[0], 60, 2);
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] - turns[i - 1], 60, 2) << "turn " << i;

    // Enabled again, it goes on from wherever the object's scale is now.
    g->SetActive(false);
    g->transform->SetLocalScale({0.5f, 0.5f, 1});
    // 0.5 is already below the lower limit. The first frame still takes its step down and only
    // then flips the direction, so the second frame brings the scale back to 0.5.
    bubble->isBigger = false;
    g->SetActive(true);
    Frames(1);
    EXPECT_NEAR(Scale(g).x, 0.5f - 0.05f * FRAME, 1e-6f);
    EXPECT_TRUE(bubble->isBigger);
    Frames(1);
    EXPECT_NEAR(Scale(g).x, 0.5f, 1e-6f);
}

TEST_F(EffectTest, EffectFadeBlinksBetweenItsColoursAndRestartsFromTheFirstWhenEnabled) {
    GameObject* g = GameObject::Create("Glow");
    auto* sprite = g->AddComponent<SpriteRenderer>();
    // With the object inactive, the colours can be set before the component is enabled, which is
    // when it takes the sprite and shows color1.
    g->SetActive(false);
    auto* fade = g->AddComponent<EffectFade>();
    fade->color1 = {1, 0, 0, 1};
    fade->color2 = {0, 0, 1, 0.5f};
    g->SetActive(true);
    EXPECT_EQ(fade->spriteRenderer, sprite);
    EXPECT_EQ(sprite->color, fade->color1);
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, so red has dropped from 1 to 0.25. A full
    // leg is 54 frames.
    Frames(27);  // halfway there on the main engine's out-quad: three quarters of the change
    EXPECT_NEAR(sprite->color.r, 0.25f, 1e-4f);
    Frames(26);
    EXPECT_GT(sprite->color.r, 0);
    Frames(1);
    EXPECT_TRUE(SameColour(sprite->color, fade->color2));
    Frames(54);
    EXPECT_TRUE(SameColour(sprite->color, fade->color1)) << "and back again";
    Frames(54);
    EXPECT_TRUE(SameColour(sprite->color, fade->color2)) << "for ever";

    g->SetActive(false);
    // White is neither of the two colours, so finding color1 afterwards proves that enabling wrote
    // it.
    sprite->color = Color::White();
    g->SetActive(true);
    EXPECT_EQ(sprite->color, fade->color1);
    // The first blink had just ended a leg at color2. If it still set the sprite, 54 more frames
    // would show color1 instead.
    Frames(54);
    EXPECT_TRUE(SameColour(sprite->color, fade->color2)) << "the newest blink sets the colour";
}

TEST_F(EffectTest, EffectOnOpenRevealsThePanelThenEachElementInTurn) {
    GameObject* panel = GameObject::Create("PopupReward");
    panel->SetActive(false);
    auto* open = panel->AddComponent<EffectOnOpen>();
    open->parent = panel->AddComponent<CanvasGroup>();
    for (const char* name : {"Title", "Reward", "BtnClaim"})
        open->fadeElenemt.push_back(GameObject::Create(name, panel->transform)->AddComponent<CanvasGroup>());
    open->fadeTime = 0.3f;   // 18 frames
    open->delayTime = 0.1f;  // 6 frames
    // Starting from 1 shows that the zeros below come from the activation.
    for (CanvasGroup* g : open->fadeElenemt) g->alpha = 1;
    panel->SetActive(true);
    EXPECT_EQ(open->parent->alpha, 0);
    for (CanvasGroup* g : open->fadeElenemt) EXPECT_EQ(g->alpha, 0);

    Frames(17);
    EXPECT_LT(open->parent->alpha, 1);
    EXPECT_EQ(open->fadeElenemt[0]->alpha, 0);
    // The panel's 18th frame completes its fade and also starts the first element's, with no idle
    // frame between them.
    Frames(1);
    EXPECT_EQ(open->parent->alpha, 1);
    EXPECT_GT(open->fadeElenemt[0]->alpha, 0);
    // Elements start 6 frames apart, whether or not the previous fade is done: the second on frame
    // 24 and the third on frame 30.
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        Frames(5);
        EXPECT_EQ(open->fadeElenemt[static_cast<size_t>(i)]->alpha, 0);
        Frames(1);
        EXPECT_GT(open->fadeElenemt[static_cast<size_t>(i)]->alpha, 0);
    }
    Frames(16);  // the last element's fade began 17 frames ago
    EXPECT_LT(open->fadeElenemt[2]->alpha, 1);
    Frames(1);
    EXPECT_EQ(open->fadeElenemt[2]->alpha, 1);
    EXPECT_EQ(open->fadeElenemt[0]->alpha, 1);
}

TEST_F(EffectTest, EffectOnCloseFadesOutBackInThenHidesAndResetsItsScale) {
    GameObject* panel = GameObject::Create("PopupSetting");
    auto* close = panel->AddComponent<EffectOnClose>();
    close->parent = panel->AddComponent<CanvasGroup>();
    // An odd scale, so that the final (1, 1, 1) can only come from the close.
    panel->transform->SetLocalScale({0.5f, 0.5f, 1});
    close->Close();
    Frames(5);
    EXPECT_GT(close->parent->alpha, 1) << "back-in: it swells a little before it goes";
    // These bring the count to 29 of the 30 frames. The last one sets alpha to 0, hides the panel
    // and resets its scale together.
    Frames(24);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_GT(close->parent->alpha, 0);
    Frames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(close->parent->alpha, 0);
    EXPECT_EQ(Scale(panel), Vector3(1, 1, 1));
}

TEST_F(EffectTest, TextFaderPulsesOnlyTheAlphaBetweenItsLimits) {
    GameObject* g = CreateUiObject("LoadingText");
    Text* text = g->AddComponent<Text>();
    text->color = {0.2f, 0.4f, 0.6f, 1};
    auto* fader = g->AddComponent<TextMeshProFader>();
    fader->textMesh = text;
    Frames(1);  // at the top: it only turns
    EXPECT_FALSE(fader->fadingIn);
    EXPECT_EQ(text->color.a, 1);
    Frames(60);  // half of a 2 s full change
    EXPECT_NEAR(text->color.a, 0.5f, 1e-4f);
    int frames = 0;
    float lo = 1;
    // The cap ends the loop if the fader never turns; the frame count check below then fails
    // instead of the test hanging.
    while (!fader->fadingIn && frames < 200) {
        Frames(1), ++frames;
        lo = std::min(lo, text->color.a);
    }
    EXPECT_NEAR(frames, 62, 2) << "the rest of the way down, and the turn";
    // Alpha falls by 1/120 a frame and may go one such step below 0 before the turn.
    EXPECT_GE(lo, -FRAME / 2 - 1e-5f);
    EXPECT_LE(lo, 1e-3f);
    Frames(60);
    // The tolerance is a little over two steps of 1/120, because the frame of the turn and the
    // overshoot shift the way up.
    EXPECT_NEAR(text->color.a, 0.5f, 0.02f);
    EXPECT_EQ(text->color.r, 0.2f);
    EXPECT_EQ(text->color.g, 0.4f);
    EXPECT_EQ(text->color.b, 0.6f);
}
