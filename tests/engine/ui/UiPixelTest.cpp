// Real GL (EGL, llvmpipe): the canvas drawn through the renderer's overlay and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "tests/engine/render/GLTestContext.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

// Builds small canvases, renders each one to a captured frame and checks single pixels or ink
// totals against values worked out from the layout. Every scene has a 9:16 screen, so reference
// units turn into pixels by one factor: 0.1 at 108 by 192, 0.2 at 216 by 384. Pixel rows count
// upwards from the bottom, as reference units do, so a box centred at (270, 1500) is sampled at
// (27, 150). A scene must exist before the capture, which draws whatever the current world holds.
const Color BLACK{0, 0, 0, 1}, WHITE{1, 1, 1, 1}, RED{1, 0, 0, 1}, BLUE{0, 0, 1, 1};

TEST(UiPixels, CanvasGroupAlphaScalesAnImagesContribution) {
    REQUIRE_GL();
    Scene s(108, 192);  // scale 0.1: ten reference units a pixel
    Canvas* canvas = s.MakeCanvas("Canvas");
    GameObject* root = canvas->gameObject;
    Scene::Box(root, "Plain", {270, 1500}, {400, 400});
    auto* halfImg = Scene::Box(root, "Half", {810, 1500}, {400, 400});
    halfImg->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Outer has no image, so it adds only its alpha. It spans 0 to 1080 on both axes, so its
    // children's coordinates equal canvas coordinates.
    auto* outer = Scene::Rect(root, "Outer", {540, 540}, {1080, 1080})->gameObject;
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* quarter = Scene::Box(outer, "Quarter", {270, 540}, {400, 400});
    quarter->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;  // multiplies with the outer group
    auto* own = Scene::Box(outer, "Own", {810, 540}, {400, 400});
    auto* ownGroup = own->gameObject->AddComponent<CanvasGroup>();
    ownGroup->alpha = 0.5f;
    ownGroup->ignoreParentGroups = true;  // half, whatever the outer group says
    Scene::Box(root, "Blue", {540, 200}, {400, 300}, BLUE);
    // Added after Blue with the same rect, so it is drawn on top: half red over blue leaves (0.5,
    // 0, 0.5).
    auto* red = Scene::Box(root, "RedOverBlue", {540, 200}, {400, 300}, RED);
    red->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;

    CapturedFrame f = gltest::RenderAndCapture(108, 192);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(gltest::ColorNear(f.At(27, 150), WHITE));
    EXPECT_TRUE(gltest::ColorNear(f.At(81, 150), {0.5f, 0.5f, 0.5f, 1}));
    // 0.5 from the outer group times 0.5 from its own gives 0.25 of white over black.
    EXPECT_TRUE(gltest::ColorNear(f.At(27, 54), {0.25f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(gltest::ColorNear(f.At(81, 54), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(gltest::ColorNear(f.At(54, 20), {0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(gltest::ColorNear(f.At(54, 110), BLACK)) << "nothing drawn between";
}

TEST(UiPixels, TopCanvasIsDrawnWhereTheRaycastFindsItAndRadialFillCoversItsPart) {
    REQUIRE_GL();
    Scene s(108, 192);
    Canvas* low = s.MakeCanvas("Low", 3);
    Canvas* high = s.MakeCanvas("High", 4);
    // Sibling order and sorting order now disagree, so the test passes only if sortingOrder
    // decides both drawing and raycasting.
    high->transform()->SetSiblingIndex(0);  // earlier in the hierarchy, later by order
    Scene::Box(low->gameObject, "Blue", {540, 1400}, {600, 600}, BLUE);
    Scene::Box(high->gameObject, "Red", {540, 1400}, {300, 300}, RED);
    auto* pie = Scene::Box(low->gameObject, "Pie", {540, 500}, {800, 800});
    pie->type = Image::Type::Filled;
    pie->fillMethod = Image::FillMethod::Radial360;
    pie->fillOrigin = Image::Origin360Bottom;
    pie->fillAmount = 0.5f;  // clockwise from the bottom: the left half

    CapturedFrame f = gltest::RenderAndCapture(108, 192);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(gltest::ColorNear(f.At(54, 140), RED));
    // Red covers x 39 to 69 and Blue 24 to 84, so x = 74 shows Blue alone.
    EXPECT_TRUE(gltest::ColorNear(f.At(54 + 20, 140), BLUE));
    EXPECT_EQ(EventSystem::current()->RaycastTop({54, 140})->name, "Red");
    EXPECT_TRUE(gltest::ColorNear(f.At(30, 50), WHITE));
    EXPECT_TRUE(gltest::ColorNear(f.At(78, 50), BLACK));
    // Near the top corners of the pie's square (x 14 to 94, y 10 to 90): the fill cuts the whole
    // square by angle, so the corner on the filled side is white too.
    EXPECT_TRUE(gltest::ColorNear(f.At(20, 85), WHITE));
    EXPECT_TRUE(gltest::ColorNear(f.At(88, 85), BLACK));
}

// Lit pixels split by a rect, with sums for the centroid and the horizontal extent of those
// inside. The extremes start beyond any pixel, so the first one found replaces both.
struct Ink {
    int inside = 0, outside = 0;
    double sumX = 0, sumY = 0;
    float minX = 1e9f, maxX = -1e9f;
};

Ink CountInk(const CapturedFrame& f, int x0, int y0, int x1, int y1) {  // rect [x0, x1) x [y0, y1)
    Ink ink;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Faint antialiased edges under a quarter brightness do not count. Red alone is enough
            // to test because the text is white on black.
            if (f.At(x, y).r < 0.25f) continue;
            bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (!in) {
                ++ink.outside;
                continue;
            }
            ++ink.inside;
            ink.sumX += x, ink.sumY += y;
            ink.minX = std::min(ink.minX, float(x)), ink.maxX = std::max(ink.maxX, float(x));
        }
    return ink;
}

TEST(UiPixels, TextInkStaysInsideItsRectAndAlignmentMovesIt) {
    REQUIRE_GL();
    Scene s(216, 384);  // scale 0.2
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto* rt = Scene::Rect(canvas->gameObject, "Label", {540, 960}, {800, 400});  // pixels [28, 188) x [152, 232)
    auto* text = rt->gameObject->AddComponent<Text>();
    text->font = Font::Title();
    text->fontSize = 150;  // 30 pixels
    text->color = WHITE;
    text->SetText("Flag");

    // Each case keeps its own ink, so the three alignments can be compared once the loop is over.
    struct Case {
        TextAnchor anchor;
        Ink ink;
    } cases[] = {{TextAnchor::UpperLeft, {}}, {TextAnchor::MiddleCenter, {}}, {TextAnchor::LowerRight, {}}};
    for (auto& c : cases) {
        text->alignment = c.anchor;
        CapturedFrame f = gltest::RenderAndCapture(216, 384);
        ASSERT_FALSE(f.empty());
        // The bounds are half-open: x from 28 to 187 and y from 152 to 231, 160 by 80 pixels.
        c.ink = CountInk(f, 28, 152, 188, 232);
        EXPECT_GT(c.ink.inside, 150) << int(c.anchor);
        EXPECT_EQ(c.ink.outside, 0) << int(c.anchor);
    }
    auto cx = [](const Ink& i) { return i.sumX / i.inside; };
    auto cy = [](const Ink& i) { return i.sumY / i.inside; };
    const Ink &ul = cases[0].ink, &mc = cases[1].ink, &lr = cases[2].ink;
    // Both extremes are pixel indices, hence the + 1.
    float inkWidth = ul.maxX - ul.minX + 1;
    EXPECT_NEAR(ul.minX, 28, 3);
    EXPECT_NEAR(lr.maxX, 187, 3);
    // The rect is 160 pixels wide, so ink 60 wide, for example, would move 100 from left to right
    // alignment.
    EXPECT_NEAR(cx(lr) - cx(ul), 160 - inkWidth, 4) << "right alignment moves the ink by the slack";
    EXPECT_NEAR(cx(mc), (cx(ul) + cx(lr)) / 2, 2);
    // Rows count upwards, so upper alignment has the larger centroid y.
    EXPECT_GT(cy(ul), cy(mc) + 10);
    EXPECT_GT(cy(mc), cy(lr) + 10);
    EXPECT_EQ(ul.inside, lr.inside) << "whole-pixel placement: the same glyph pixels, moved";
}

}  // namespace
