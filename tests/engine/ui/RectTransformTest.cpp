#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

::testing::AssertionResult Near(Vector3 got, Vector2 want, float tol = 0.01f) {
    if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ") want (" << want.x << ", " << want.y << ")";
}

TEST(CanvasScaler, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        int w, h;
        float match, want;
    } cases[] = {
        {540, 960, 0, 0.5f},       {540, 960, 1, 0.5f},         // the reference shape
        {1080, 2400, 0, 1.0f},     {1080, 2400, 1, 1.25f},      // a tall phone
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {768, 1024, 0, 768 / 1080.0f}, {768, 1024, 1, 1024 / 1920.0f},  // a tablet
    };
    for (auto [w, h, match, want] : cases) {
        Scene s(w, h);
        Canvas* c = s.MakeCanvas("Canvas");
        c->matchWidthOrHeight = match;
        EXPECT_NEAR(c->scaleFactor(), want, 1e-5f) << w << "x" << h << " match " << match;
        c->UpdateLayout();
        Vector3 corners[4];
        c->rectTransform()->GetWorldCorners(corners);
        EXPECT_TRUE(Near(corners[0], {0, 0})) << "the canvas covers the screen";
        EXPECT_TRUE(Near(corners[2], {float(w), float(h)}));
    }
}

// A root canvas with a column shape lays out on a centred column of it when the window is wider,
// and on the whole window when it is not; a corner anchor follows the column's corner.
TEST(CanvasScaler, ColumnKeepsTheLayoutsShapeInAWiderWindow) {
    struct Case {
        int w, h;
        float left, right, scale;  // the column's edges in screen pixels, pixels per unit
    } cases[] = {
        {540, 960, 0, 540, 0.5f},           // the column's own shape
        {480, 960, 0, 480, 480 / 1080.0f},  // narrower: the whole window, matched by width
        {1280, 720, 437.5f, 842.5f, 0.375f},
        {720, 720, 157.5f, 562.5f, 0.375f},
    };
    for (auto [w, h, left, right, scale] : cases) {
        Scene s(w, h);
        Canvas* c = s.MakeCanvas("Canvas");
        c->maxAspect = 9.0f / 16;
        EXPECT_NEAR(c->scaleFactor(), scale, 1e-5f) << w << "x" << h;
        auto* corner = CreateUiObject("Corner", c->transform())->GetComponent<RectTransform>();
        corner->SetAnchors({1, 1}, {1, 1});
        corner->SetPivot({1, 1});
        corner->SetSizeDelta({100, 100});
        c->UpdateLayout();
        Vector3 corners[4];
        c->rectTransform()->GetWorldCorners(corners);
        EXPECT_TRUE(Near(corners[0], {left, 0})) << w << "x" << h;
        EXPECT_TRUE(Near(corners[2], {right, float(h)})) << w << "x" << h;
        corner->GetWorldCorners(corners);
        EXPECT_TRUE(Near(corners[2], {right, float(h)})) << "the corner anchor sits in the column's corner";
    }
}

// Every layout below is described in reference units and checked in screen pixels on two window
// shapes: the reference shape at half size and a taller phone.
TEST(RectTransform, AnchorsAndPivotPlaceTheRectOnAnyWindowShape) {
    struct Shape {
        int w, h;
    } shapes[] = {{540, 960}, {1080, 2400}};
    for (auto [W, H] : shapes) {
        Scene s(W, H);
        Canvas* canvas = s.MakeCanvas("Canvas");
        float k = canvas->scaleFactor();
        GameObject* root = canvas->gameObject;
        Vector3 c[4];
        auto corners = [&](RectTransform* rt) {
            canvas->UpdateLayout();
            rt->GetWorldCorners(c);
        };
        std::string shape = std::to_string(W) + "x" + std::to_string(H);

        // Top-right corner badge, 20 x 30 in from the corner.
        auto* badge = CreateUiObject("Badge", root->transform)->GetComponent<RectTransform>();
        badge->SetAnchors({1, 1}, {1, 1});
        badge->SetPivot({1, 1});
        badge->SetSizeDelta({100, 50});
        badge->SetAnchoredPosition({-20, -30});
        corners(badge);
        EXPECT_TRUE(Near(c[2], {W - 20 * k, H - 30 * k})) << shape;
        EXPECT_TRUE(Near(c[0], {W - 120 * k, H - 80 * k})) << shape;

        // Full-screen stretch with margins.
        auto* panel = CreateUiObject("Panel", root->transform)->GetComponent<RectTransform>();
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetOffsetMin({10, 20});
        panel->SetOffsetMax({-10, -40});
        corners(panel);
        EXPECT_TRUE(Near(c[0], {10 * k, 20 * k})) << shape;
        EXPECT_TRUE(Near(c[2], {W - 10 * k, H - 40 * k})) << shape;

        // Bottom bar: stretched across, 200 high, on the bottom edge.
        auto* bar = CreateUiObject("Bar", root->transform)->GetComponent<RectTransform>();
        bar->SetAnchors({0, 0}, {1, 0});
        bar->SetPivot({0.5f, 0});
        bar->SetSizeDelta({0, 200});
        bar->SetAnchoredPosition({0, 0});
        corners(bar);
        EXPECT_TRUE(Near(c[0], {0, 0})) << shape;
        EXPECT_TRUE(Near(c[2], {float(W), 200 * k})) << shape;

        // A child of the stretched panel, centred in it with pivot at its lower-left.
        auto* inner = CreateUiObject("Inner", panel->transform())->GetComponent<RectTransform>();
        inner->SetPivot({0, 0});
        inner->SetSizeDelta({40, 40});
        corners(inner);
        Vector2 panelCentre{(10 * k + W - 10 * k) / 2, (20 * k + H - 40 * k) / 2};
        EXPECT_TRUE(Near(c[0], panelCentre)) << shape;
        EXPECT_TRUE(Near(c[2], panelCentre + Vector2(40 * k))) << shape;
    }
}

TEST(RectTransform, FollowsParentResizeAndTakesUpOutsideMoves) {
    Scene s(540, 960);
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto* parent = Scene::Rect(canvas->gameObject, "Parent", {540, 960}, {400, 400});
    auto* child = CreateUiObject("Child", parent->transform())->GetComponent<RectTransform>();
    child->SetAnchors({1, 0.5f}, {1, 0.5f});
    child->SetAnchoredPosition({-50, 0});
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 150);

    parent->SetSizeDelta({600, 400});  // the right edge moves out by 100: the child goes with it
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 250);
    EXPECT_EQ(child->anchoredPosition(), Vector2(-50, 0));

    // A tween or script that moves the Transform: the layout keeps the new place.
    child->transform()->SetLocalPosition({200, 30, 0});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-100, 30));
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 200);
    parent->SetSizeDelta({400, 400});
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 100);

    // Moved to another parent keeping its world place: the anchored position is measured anew.
    auto* other = Scene::Rect(canvas->gameObject, "Other", {200, 200}, {100, 100});
    Vector3 before[4], after[4];
    canvas->UpdateLayout();
    child->GetWorldCorners(before);
    child->transform()->SetParent(other->transform(), true);
    canvas->UpdateLayout();
    child->GetWorldCorners(after);
    EXPECT_TRUE(Near(after[0], Vector2(before[0]), 0.05f));
    EXPECT_TRUE(Near(after[2], Vector2(before[2]), 0.05f));
    Vector2 pos = child->anchoredPosition();  // from Other's right-middle (250, 200) to the child (640, 990)
    EXPECT_NEAR(pos.x, 390, 0.05f);
    EXPECT_NEAR(pos.y, 790, 0.05f);

    // Scale stays the Transform's and shrinks the rect around its pivot.
    auto* pop = Scene::Rect(canvas->gameObject, "Pop", {540, 960}, {200, 100});
    pop->transform()->SetLocalScale({0.5f, 0.5f, 1});
    canvas->UpdateLayout();
    Vector3 c[4];
    pop->GetWorldCorners(c);
    float k = canvas->scaleFactor();
    EXPECT_TRUE(Near(c[0], {(540 - 50) * k, (960 - 25) * k}));
    EXPECT_TRUE(Near(c[2], {(540 + 50) * k, (960 + 25) * k}));
}

TEST(RectTransform, InstantiatedCopyKeepsLayoutAndTracksItsNewParent) {
    Scene s(540, 960);
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto* a = Scene::Rect(canvas->gameObject, "A", {300, 300}, {200, 200});
    auto* b = Scene::Rect(canvas->gameObject, "B", {800, 1500}, {400, 400});
    auto* item = CreateUiObject("Item", a->transform())->GetComponent<RectTransform>();
    item->SetAnchors({1, 1}, {1, 1});
    item->SetAnchoredPosition({-10, -10});
    GameObject* copy = Instantiate(*item->gameObject, b->transform());
    auto* rt = copy->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-10, -10));
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(copy->transform->localPosition().x, 190);  // B's right edge is 200 from its centre
}

}  // namespace
