/*
 * Runs the tween shortcuts on UI components by stepping the world's clock, checking values halfway
 * and at the end. Linear easing makes the halfway value the plain mean of start and end. A last
 * tween loses its target midway, to show that none stays active.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

TEST(UiTweens, ShortcutsDriveTheirPropertyToTheEndValue) {
    Scene s;
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto* img = Scene::Box(canvas->gameObject, "Img", {540, 960}, {200, 200}, Color(1, 0.5f, 0.25f, 1));
    auto* group = img->gameObject->AddComponent<CanvasGroup>();
    auto* slider = Scene::Box(canvas->gameObject, "Slider", {540, 400}, {600, 50})->gameObject->AddComponent<Slider>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    img->type = Image::Type::Filled;

    DOFade(group, 0, 1).SetEase(Ease::Linear);
    DOFade(img, 0.5f, 1).SetEase(Ease::Linear);
    DOFillAmount(img, 0, 1).SetEase(Ease::Linear);
    DOAnchorPos(img->rectTransform(), {740, 1160}, 1).SetEase(Ease::Linear);
    DOSizeDelta(img->rectTransform(), {400, 100}, 1).SetEase(Ease::Linear);
    DOValue(slider, 1, 1).SetEase(Ease::Linear);
    s.world.Advance(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    // Alpha runs from 1 to 0.5, so halfway it is 0.75.
    EXPECT_NEAR(img->color.a, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(img->color.g, 0.5f) << "fading leaves the colour alone";
    EXPECT_NEAR(img->fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(img->rectTransform()->anchoredPosition().x, 640, 1e-2f);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    s.world.Advance(0.5);
    // End values are compared exactly: a finished tween must land on its target, not near it.
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(img->fillAmount, 0);
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(400, 100));
    EXPECT_EQ(slider->value(), 1);
    // One second of game time at 60 steps a second, one call per step.
    EXPECT_EQ(heard.size(), 60u) << "the slider's listeners hear every step";
    canvas->UpdateLayout();
    Vector3 c[4];
    img->rectTransform()->GetWorldCorners(c);
    // Corner 0 is the lower left: centre 740 less half the new width of 400, at scale 540 / 1080 =
    // 0.5, gives 270.
    EXPECT_NEAR(c[0].x, (740 - 200) * 0.5f, 1e-3f) << "the layout moved with the tween";

    DOColor(img, Color(0, 0, 1, 1), 1);
    s.world.Advance(0.5);
    DestroyImmediate(img->gameObject);  // the tweens on it die quietly
    s.world.Advance(1);
    // Also covers the six earlier tweens, which ran to their end.
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}

}  // namespace
