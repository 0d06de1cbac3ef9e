/*
 * Checks the shapes that filled images are cut to and the layout of text. Fill polygons come
 * straight from the detail functions in the unit square, image meshes are built by the canvas and
 * reduced to a bounding box, and text is judged by the glyph rects its layout reports. Image
 * positions are screen pixels, so the window size given to the scene matters: 540 x 960 halves
 * every canvas unit. The text tests share a fixture with one label, change its properties and ask
 * for the layout again after each change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/detail/FillGeometry.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

// Shoelace sum: the modulo closes the outline from the last point to the first, and the absolute
// value makes clockwise and counterclockwise fans comparable. The unit square sums to 2 and gives
// 1; an empty polygon gives 0.
float PolygonArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

// The radial fill sweeps evenly in angle across the unit square (an eighth reaches a corner), so
// its area equals the amount at every eighth, and its last edge points at start ± amount × 360°.
TEST(FillGeometry, RadialFillSweepsTheAmountAndLinearFillCoversIt) {
    // Indexed by origin, in degrees counterclockwise from the right as atan2 counts them: bottom,
    // right, top, left.
    const float startDeg[4] = {270, 0, 90, 180};
    for (float amount : {0.05f, 0.125f, 0.25f, 0.3f, 0.375f, 0.5f, 0.8f, 0.875f, 1.0f}) {
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false}) {
                std::string what = "origin " + std::to_string(origin) + (cw ? " cw " : " ccw ") + std::to_string(amount);
                auto fan = detail::RadialFill(origin, amount, cw);
                ASSERT_GE(fan.size(), 3u) << what;
                for (auto& p : fan) EXPECT_TRUE(p.x >= -1e-6f && p.x <= 1 + 1e-6f && p.y >= -1e-6f && p.y <= 1 + 1e-6f) << what;
                float eighths = amount * 8;
                // Between eighths the area differs from the amount: 0.05 is an 18° triangle of
                // area 0.125 × tan 18° ≈ 0.041, so only the angle is checked there.
                if (std::abs(eighths - std::round(eighths)) < 1e-5f) {
                    EXPECT_NEAR(PolygonArea(fan), amount, 1e-4f) << what;
                }
                // The fan's last point lies on the square's outline; taken from the centre it
                // gives the direction of the closing edge.
                Vector2 end = fan.back() - Vector2(0.5f);
                float want = startDeg[origin] + (cw ? -1 : 1) * 360 * amount;
                float got = std::atan2(end.y, end.x) * Mathf::Rad2Deg;
                // The two angles may differ by whole turns: for the bottom origin at amount 1,
                // want is -90 or 630 while atan2 stays within ±180. The remainder drops the turns,
                // and the smaller of diff and 360 - diff accepts a result just short of a full
                // turn.
                float diff = std::fmod(std::abs(got - want), 360.0f);
                EXPECT_LT(std::min(diff, 360 - diff), 0.01f) << what;
            }
        for (int origin = 0; origin < 2; ++origin)
            for (bool horizontal : {true, false})
                EXPECT_NEAR(PolygonArea(detail::LinearFill(horizontal, origin, amount)), amount, 1e-6f);
    }
    // Zero and negative amounts give no polygon rather than a flat one.
    EXPECT_TRUE(detail::RadialFill(0, 0, true).empty());
    EXPECT_TRUE(detail::LinearFill(true, 0, -1).empty());
}

TEST(FillGeometry, FillsStartAtTheOriginAndRunTheRightWay) {
    // A quarter from the bottom, clockwise: from the bottom middle round the lower-left corner to
    // the left middle.
    auto q = detail::RadialFill(Image::Origin360Bottom, 0.25f, true);
    // Centre, start point, the one corner passed, end point.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0], Vector2(0.5f, 0.5f));
    EXPECT_NEAR(q[1].x, 0.5f, 1e-6f); EXPECT_NEAR(q[1].y, 0, 1e-6f);
    EXPECT_NEAR(q[2].x, 0, 1e-6f); EXPECT_NEAR(q[2].y, 0, 1e-6f);
    EXPECT_NEAR(q[3].x, 0, 1e-6f); EXPECT_NEAR(q[3].y, 0.5f, 1e-6f);
    auto ccw = detail::RadialFill(Image::Origin360Top, 0.125f, false);  // top middle to the upper-left corner
    EXPECT_NEAR(ccw.back().x, 0, 1e-6f); EXPECT_NEAR(ccw.back().y, 1, 1e-6f);
    auto right = detail::LinearFill(true, Image::OriginRight, 0.25f);
    // A quarter from the right covers x from 0.75 to 1. Taking the minimum of all four corners
    // keeps the check free of their order.
    EXPECT_FLOAT_EQ(std::min({right[0].x, right[1].x, right[2].x, right[3].x}), 0.75f);
    auto top = detail::LinearFill(false, Image::OriginTop, 0.25f);
    EXPECT_FLOAT_EQ(std::min({top[0].y, top[1].y, top[2].y, top[3].y}), 0.75f);
}

struct Bounds {
    // Starts inside out so that the first point added sets both corners; with no points it stays
    // that way.
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void Add(Vector2 p) { min = glm::min(min, p), max = glm::max(max, p); }
};
Bounds MeshBounds(const UiMesh& mesh) {
    Bounds b;
    for (auto& run : mesh.runs)
        for (auto& v : run.vertices) b.Add(v.position);
    return b;
}

TEST(Image, FilledAndAspectKeepingImagesDrawOnlyTheirPart) {
    Scene s(540, 960);
    Canvas* canvas = s.MakeCanvas("Canvas");
    auto sprite = Sprite::Create(Texture::Solid(200, 100, Color::White()));
    auto* img = Scene::Box(canvas->gameObject, "Img", {540, 960}, {400, 400});
    img->sprite = sprite;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // Half of the 170 to 370 span is kept from the left, so x ends at 270 while y keeps its full
    // height.
    img->fillAmount = 0.5f;
    Bounds b = MeshBounds(canvas->BuildMesh());
    // 400 units at scale 0.5 = 200 pixels, centred at (270, 480).
    EXPECT_FLOAT_EQ(b.min.x, 170); EXPECT_FLOAT_EQ(b.max.x, 270);
    EXPECT_FLOAT_EQ(b.min.y, 380); EXPECT_FLOAT_EQ(b.max.y, 580);

    // fillAmount is still 0.5, so the full width expected below also shows that a Simple image
    // ignores it.
    img->type = Image::Type::Simple;
    img->preserveAspect = true;  // a 2:1 sprite in a square: full width, half height, centred
    b = MeshBounds(canvas->BuildMesh());
    EXPECT_FLOAT_EQ(b.min.x, 170); EXPECT_FLOAT_EQ(b.max.x, 370);
    EXPECT_FLOAT_EQ(b.min.y, 430); EXPECT_FLOAT_EQ(b.max.y, 530);

    img->fillAmount = 0;
    img->type = Image::Type::Filled;
    // An empty fill must add no vertices at all, not a quad of zero width.
    EXPECT_EQ(canvas->BuildMesh().VertexCount(), 0u);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(200, 100));
}

// Text layout runs on the CPU glyph atlases, so these need no GL.
struct TextTest : ::testing::Test {
    Scene s{1080, 1920};  // scale 1: canvas units are pixels
    Canvas* canvas = s.MakeCanvas("Canvas");
    Text* text = nullptr;
    Rect rect{340, 760, 400, 400};  // canvas units, lower-left at (340, 760)

    // The label covers exactly `rect`, which lets the tests compare ink with the edges of `rect`
    // directly.
    void SetUp() override {
        auto* rt = Scene::Rect(canvas->gameObject, "Label", rect.center(), rect.size());
        text = rt->gameObject->AddComponent<Text>();
        text->fontSize = 48;
        text->color = Color::White();
    }
    // Asks for the layout on every call, so the box reflects the properties as they are now.
    Bounds Ink() {
        Bounds b;
        for (auto& g : text->GetLayout().glyphs) {
            b.Add(g.rect.min() + rect.center());  // glyph rects are relative to the pivot (centre)
            b.Add(g.rect.max() + rect.center());
        }
        return b;
    }
};

TEST_F(TextTest, AlignmentPlacesTheInkInsideTheRectWhereItSays) {
    text->SetText("Flags");
    for (int a = 0; a < 9; ++a) {
        text->alignment = static_cast<TextAnchor>(a);
        Bounds b = Ink();
        std::string name = "alignment " + std::to_string(a);
        EXPECT_GE(b.min.x, rect.xMin()) << name;
        EXPECT_LE(b.max.x, rect.xMax()) << name;
        EXPECT_GE(b.min.y, rect.yMin()) << name;
        EXPECT_LE(b.max.y, rect.yMax()) << name;
        // The room the ink leaves free in the rect: none of it lies to the left for the left
        // column, half for the middle one, all for the right one.
        float slackX = rect.width - (b.max.x - b.min.x), slackY = rect.height - (b.max.y - b.min.y);
        float left = b.min.x - rect.xMin(), bottom = b.min.y - rect.yMin();
        // The anchors are numbered row by row from the upper left: 5 is row 1, column 2, the
        // middle right.
        int col = a % 3, row = a / 3;
        float wantLeft = col == 0 ? 0 : col == 1 ? slackX / 2 : slackX;
        EXPECT_NEAR(left, wantLeft, 6) << name;  // side bearings of F and s
        float top = rect.yMax() - b.max.y;
        if (row == 0) { EXPECT_LT(top, 20) << name; }
        if (row == 1) { EXPECT_NEAR(bottom, slackY / 2, 14) << name; }  // descender space below
        if (row == 2) { EXPECT_LT(bottom, 20) << name; }
    }
}

TEST_F(TextTest, WrapsAtSpacesOverflowsWhenToldAndTruncatesLinesThatDoNotFit) {
    text->SetText("the quick brown fox jumps over the lazy dog near the river bank");
    const auto& wrapped = text->GetLayout();
    EXPECT_GT(wrapped.lines, 2);
    Bounds b = Ink();
    EXPECT_LE(b.max.x, rect.xMax());
    EXPECT_GE(b.min.x, rect.xMin());

    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The same sentence stays on one line without wrapping and runs past the right edge.
    EXPECT_EQ(text->GetLayout().lines, 1);
    EXPECT_GT(Ink().max.x, rect.xMax());

    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->fontSize = 120;
    int linesWanted = 0;
    {
        text->verticalOverflow = VerticalWrapMode::Overflow;
        // The line count without a height limit, taken first as the measure that the truncated
        // layout must fall short of.
        linesWanted = text->GetLayout().lines;
        text->verticalOverflow = VerticalWrapMode::Truncate;
    }
    const auto& cut = text->GetLayout();
    EXPECT_LT(cut.lines, linesWanted);
    EXPECT_GE(Ink().min.y, rect.yMin());

    // Both halves fit the width at size 40, so the second line comes from the line break alone.
    text->SetText("Line one\nLine two");
    text->fontSize = 40;
    EXPECT_EQ(text->GetLayout().lines, 2);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    text->SetText("Congratulations");
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 200;
    // Without wrapping the word has to fit on one line, which makes the rect's width the limit on
    // the size.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    int chosen = text->GetLayout().fontSize;
    // Well inside the range of 10 to 200, so neither limit was simply handed back.
    EXPECT_LT(chosen, 200);
    EXPECT_GT(chosen, 20);
    EXPECT_LE(Ink().max.x - Ink().min.x, rect.width);
    text->resizeTextMaxSize = chosen + 1;
    text->fontSize = chosen + 1;
    // With best fit off, fontSize is used as it stands; one size more being too wide proves that
    // the chosen size was the largest.
    text->resizeTextForBestFit = false;
    EXPECT_GT(text->GetLayout().size.x, rect.width) << "one size up no longer fits";
}

// The sizes best fit tries and rejects are measured, not drawn: their glyphs take no atlas page
// (fonts are shared, so pages other tests drew before are left out of the count).
TEST_F(TextTest, BestFitPutsOnlyTheChosenSizeOnAtlasPages) {
    text->SetText("Wanderlust");
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 230;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    const float scale = text->canvas()->scaleFactor();
    // Pages are looked up by pixel size, so the upper limit is converted from canvas units first.
    const int top = int(std::lround(230 * scale));
    std::vector<bool> before(size_t(top) + 1);
    // Must be recorded before GetLayout below, which is what may add pages.
    for (int px = 1; px <= top; ++px) before[size_t(px)] = text->font->Page(px, 0) != nullptr;
    const auto& l = text->GetLayout();
    ASSERT_FALSE(l.glyphs.empty());
    int chosen = l.pixelSize;
    EXPECT_NE(text->font->Page(chosen, 0), nullptr) << "the size drawn has its page";
    int tried = 0, paged = 0;
    // Counts the sizes above the chosen one that gained a page during this layout; a page that was
    // there before does not count.
    for (int px = chosen + 1; px <= top; ++px, ++tried)
        paged += !before[size_t(px)] && text->font->Page(px, 0) != nullptr;
    // Makes sure enough larger sizes were looked at for the zero below to mean something.
    EXPECT_GT(tried, 10);
    EXPECT_EQ(paged, 0) << "no page for a size that was only measured";
}

TEST_F(TextTest, GlyphsRasteriseAtTheCanvasPixelSizeAndMissingOnesComeFromTheFallback) {
    text->SetText("Жук");  // Cyrillic: not in Quicksand
    const auto& l = text->GetLayout();
    EXPECT_EQ(l.glyphs.size(), 3u) << "every letter has ink";
    EXPECT_EQ(l.pixelSize, 48);
    // Setting up this scene changes the shared screen size, so the checks on the first label come
    // before it.
    Scene small(540, 960);  // a new world at half scale
    Canvas* c2 = small.MakeCanvas("Canvas");
    auto* t2 = Scene::Rect(c2->gameObject, "Label", {540, 960}, {400, 400})->gameObject->AddComponent<Text>();
    t2->fontSize = 48;
    t2->SetText("Hi");
    // 48 units at scale 0.5 are 24 pixels.
    EXPECT_EQ(t2->GetLayout().pixelSize, 24);
}

}  // namespace
