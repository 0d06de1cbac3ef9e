/*
 * Drives a button and a slider through EventSystem pointer calls and direct setters, then checks
 * the tint, value and geometry that result. The button test steps the world frame by frame, since
 * the tint fades over time. The slider tests read results straight after each call, without
 * stepping. They share a fixture that builds a slider by hand and records each change event in a
 * list, so silent updates can be told from announced ones.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrive.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

::testing::AssertionResult SameColor(Color got, Color want) {
    // The tolerance absorbs rounding from a fade summed over several frames, yet is far smaller
    // than one frame's share of it.
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

TEST(Button, TintFollowsPressAndDisabledStatesAndFadesOnTheUnscaledClock) {
    Scene s;
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto* button = Scene::MakeButton(canvas->gameObject, "Button", {540, 960}, {300, 150}, nullptr);
    auto* image = button->GetComponent<Image>();
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    s.world.Step(Time::STEP);
    EXPECT_TRUE(SameColor(image->tint(), Color::White()));

    Time::timeScale = 0;  // a paused game still animates its buttons
    auto* es = EventSystem::current();
    Vector2 p = *UiDrive::ScreenPointOf(button->gameObject);
    es->PointerDown(p);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // Halfway from white to the pressed grey, each colour channel is 1 - 0.5 * 0.5 = 0.75. With
    // timeScale at 0, a fade on scaled time would still show 1 here.
    s.world.StepFrames(3);  // 0.05 s of the 0.1 s fade
    EXPECT_TRUE(SameColor(image->tint(), {0.75f, 0.75f, 0.75f, 1}));
    s.world.StepFrames(3);
    EXPECT_TRUE(SameColor(image->tint(), button->colors.pressedColor));
    EXPECT_TRUE(SameColor(image->DrawColor(), button->colors.pressedColor));
    es->PointerUp(p);
    s.world.StepFrames(6);
    EXPECT_TRUE(SameColor(image->tint(), Color::White()));
    // timeScale is static state, so the pause would otherwise carry on into the steps below.
    Time::timeScale = 1;

    auto* group = canvas->gameObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    s.world.StepFrames(1);  // the button notices in its next Update and fades from there
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    // Six frames have now run since the group changed, but the first was spent noticing it. The
    // fade is therefore one frame short here and ends on the seventh.
    s.world.StepFrames(5);
    EXPECT_FALSE(SameColor(image->tint(), button->colors.disabledColor));
    s.world.StepFrames(1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_TRUE(SameColor(image->tint(), button->colors.disabledColor));
    group->alpha = 0.5f;
    EXPECT_NEAR(image->DrawColor().a, 0.25f, 1e-5f) << "tint alpha and group alpha multiply";
}

struct SliderTest : ::testing::Test {
    Scene s;
    // Members initialise in declaration order, so the scene has to be declared before the canvas
    // it makes.
    Canvas* canvas = s.MakeCanvas("Canvas");
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;

    void SetUp() override {
        auto* body = Scene::Box(canvas->gameObject, "Slider", {540, 960}, {800, 60});
        slider = body->gameObject->AddComponent<Slider>();
        auto* fillArea = CreateUiObject("Fill Area", body->transform())->GetComponent<RectTransform>();
        fillArea->SetAnchors({0, 0}, {1, 1});
        fillArea->SetSizeDelta({0, 0});
        fill = Scene::Box(fillArea->gameObject, "Fill", {0, 0}, {0, 0})->rectTransform();
        // The anchors start collapsed on the left edge, and the size delta is zero, so the fill's
        // width comes from its anchors alone. Moving anchorMax.x to 0.25 makes it 200 units wide
        // in the 800-unit area.
        fill->SetAnchors({0, 0}, {0, 1});
        fill->SetSizeDelta({0, 0});
        fill->SetAnchoredPosition({0, 0});
        auto* handleArea = CreateUiObject("Handle Area", body->transform())->GetComponent<RectTransform>();
        handleArea->SetAnchors({0, 0}, {1, 1});
        handleArea->SetSizeDelta({0, 0});
        handle = Scene::Box(handleArea->gameObject, "Handle", {0, 0}, {40, 80})->rectTransform();
        // Both anchors share one point, so the handle keeps its 40 x 80 size while the slider
        // moves the two x values together.
        handle->SetAnchors({0, 0.5f}, {0, 0.5f});
        handle->SetAnchoredPosition({0, 0});
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderTest, ValueClampsRoundsAndMovesFillAndHandle) {
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    struct Case {
        float set, want;
        bool whole;
    } cases[] = {{2.5f, 2.5f, false}, {-4, 0, false}, {99, 10, false}, {3.4f, 3, true}, {3.6f, 4, true}};
    // The value carries over from case to case, and each result differs from the one before, so
    // every case must raise one event. With whole numbers on, 3.4 becomes 3 and puts the anchors
    // at 0.3.
    for (auto [set, want, whole] : cases) {
        slider->wholeNumbers = whole;
        slider->SetValue(set);
        EXPECT_FLOAT_EQ(slider->value(), want) << set;
        EXPECT_FLOAT_EQ(fill->anchorMax().x, want / 10) << set;
        EXPECT_FLOAT_EQ(fill->anchorMin().x, 0);
        EXPECT_FLOAT_EQ(handle->anchorMin().x, want / 10);
        EXPECT_FLOAT_EQ(handle->anchorMax().x, want / 10);
    }
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 0, 10, 3, 4}));
    slider->SetValue(4);  // no change, no event
    slider->SetValueWithoutNotify(7);
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointerWhenInteractable) {
    // Lays out the canvas first, so the pointer positions below meet a slider that is already in
    // place.
    canvas->UpdateLayout();
    auto* es = EventSystem::current();
    float k = canvas->scaleFactor();
    // The body is centred on x = 540, so its left edge is at 140. t = 0.25 gives 340 units, which
    // k turns into screen pixels. The range is left at its default of 0 to 1, so the expected
    // value equals t.
    auto at = [&](float t) { return Vector2((140 + 800 * t) * k, 960 * k); };  // along the 800-unit body
    es->PointerDown(at(0.25f));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    es->PointerMove(at(0.75f));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    es->PointerMove(at(1.5f));  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 1);
    es->PointerUp(at(1.5f));
    // The tap at 0.1 would pull the value down from 1 if the slider still reacted.
    slider->SetInteractable(false);
    es->Tap(at(0.1f));
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

}  // namespace
