/*
 * Checks the steps that turn a flag picture into drawable pieces, on small synthetic images whose
 * right answer is known. Quantizing gives a label per pixel, tracing turns label borders into
 * polylines, and smoothing and simplifying thin those out. Sweeping plans a brush path over a
 * region, and painting that path back onto a mask measures what it covers. The last test runs the
 * whole cut on one flag and checks the resulting elements together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/Contours.h"
#include "content/FlagCutter.h"
#include "content/Palette.h"
#include "content/Sweep.h"

using namespace content;

namespace {

constexpr Rgb RED{200, 30, 40}, WHITE{255, 255, 255}, BLUE{20, 40, 160}, GREEN{0, 150, 60};

Image Solid(int w, int h, Rgb c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return img;
}

// Writes colour only and leaves alpha as it was. The rectangle isn't clipped, so it has to lie
// inside the image.
void FillRect(Image& img, int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2];
        }
}

// The sums are done in int, so they can't overflow a byte, and halves round down: red and white
// give (227, 142, 147).
Rgb Mix(Rgb a, Rgb b) { return {uint8_t((a[0] + b[0]) / 2), uint8_t((a[1] + b[1]) / 2), uint8_t((a[2] + b[2]) / 2)}; }

// A set drops the palette's order, for tests that only care which colours survived.
std::set<Rgb> PaletteOf(const LabelMap& m) { return {m.palette.begin(), m.palette.end()}; }

// The predicate gets whole pixel indices, not pixel centres.
Mask MaskOf(int w, int h, auto inside) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.Set(x, y, inside(x, y));
    return m;
}

}  // namespace

// Red | white halves with a blended seam, plus small blocks of blue in the red half.
TEST(Palette, SpecksMergeWhileRealRegionsKeepTheirColour) {
    // Blocks of 4 and 9 pixels are absorbed by the red around them, while one of 36 pixels is a
    // region in its own right.
    struct Case { int speck; bool blueKept; } cases[] = {{2, false}, {3, false}, {6, true}};
    for (auto [side, blueKept] : cases) {
        Image img = Solid(80, 60, WHITE);
        FillRect(img, 0, 0, 40, 60, RED);
        // Overwrites the first white column, x = 40, so red keeps columns 0 to 39.
        FillRect(img, 40, 0, 1, 60, Mix(RED, WHITE));  // anti-aliased seam
        FillRect(img, 10, 10, side, side, BLUE);
        LabelMap m = QuantizeFlag(img);
        std::set<Rgb> want = blueKept ? std::set<Rgb>{RED, WHITE, BLUE} : std::set<Rgb>{RED, WHITE};
        EXPECT_EQ(PaletteOf(m), want) << "speck " << side << "x" << side;
        // The seam joins one side or the other; it never becomes a colour of its own.
        uint8_t seam = m.At(40, 30);
        EXPECT_TRUE(m.palette[seam] == RED || m.palette[seam] == WHITE);
        // Merging hands pixels to another label and must lose none, so the areas still add up to
        // the full 4800.
        int sum = 0;
        for (int a : m.areas) sum += a;
        EXPECT_EQ(sum, 80 * 60);
        // Rising order read from the back means falling order from the front.
        EXPECT_TRUE(std::is_sorted(m.areas.rbegin(), m.areas.rend())) << "largest first";
    }
}

// A seam blend that happens to sit close to a third flag colour must not become a hairline of it.
TEST(Palette, SeamNearAThirdColourGoesToANeighbour) {
    // Works out as (100, 90, 50). The seam gets exactly the colour of the third region, so
    // matching by colour alone would label it olive; its neighbours have to decide.
    Rgb olive = Mix(RED, GREEN);
    Image img = Solid(90, 60, GREEN);
    FillRect(img, 0, 0, 30, 60, RED);
    FillRect(img, 30, 0, 1, 60, olive);
    FillRect(img, 60, 20, 30, 30, olive);  // the third colour, a real region
    LabelMap m = QuantizeFlag(img);
    ASSERT_EQ(PaletteOf(m), (std::set<Rgb>{RED, GREEN, olive}));
    for (int y = 0; y < 60; ++y) EXPECT_NE(m.palette[m.At(30, y)], olive) << "y=" << y;
    // The real olive region spans x 60 to 89 and y 20 to 49, and its middle must keep its colour.
    EXPECT_EQ(m.palette[m.At(75, 35)], olive);
}

TEST(Palette, NeverMoreThanEightColours) {
    Image img = Solid(120, 40, WHITE);
    // Twelve different stripes, more than the palette may hold. The lower bound of 6 below guards
    // against merging far more than needed.
    for (int k = 0; k < 12; ++k) FillRect(img, k * 10, 0, 10, 40, Rgb{uint8_t(k * 21), uint8_t(255 - k * 21), uint8_t(k % 2 * 200)});
    LabelMap m = QuantizeFlag(img);
    EXPECT_LE(m.palette.size(), 8u);
    EXPECT_GE(m.palette.size(), 6u);
}

TEST(Contours, SquareTracesToOneClosedChainOfItsCorners) {
    LabelMap m;
    m.width = 20, m.height = 16;
    m.labels.assign(20 * 16, 0);
    // Label 1 fills pixels 5 to 14 by 4 to 11. Chains run along pixel edges, so the far corner is
    // (15, 12) and the sides are 10 and 8 long.
    for (int y = 4; y < 12; ++y)
        for (int x = 5; x < 15; ++x) m.labels[y * 20 + x] = 1;
    auto chains = TraceBoundaries(m);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].front(), chains[0].back());
    EXPECT_DOUBLE_EQ(PolylineLength(chains[0]), 2 * (10 + 8));
    Polyline s = SimplifyPolyline(chains[0], 0.75);
    // Four corners plus the repeated first point that closes the loop.
    ASSERT_EQ(s.size(), 5u);
    // The set removes the closing duplicate and makes the check independent of where the trace
    // starts and which way it runs.
    std::set<std::pair<double, double>> corners;
    for (const Vec2& v : s) corners.insert({v.x, v.y});
    EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{5, 4}, {15, 4}, {15, 12}, {5, 12}}));
}

TEST(Contours, ThreeRegionsMeetAtOneJunction) {
    // Left half 0; right half split into 1 (top) and 2 (bottom): a T at (10, 5).
    LabelMap m;
    m.width = 20, m.height = 10;
    m.labels.assign(200, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) m.labels[y * 20 + x] = y < 5 ? 1 : 2;
    auto chains = TraceBoundaries(m);
    // One chain per pair of touching regions: 0 with 1, 0 with 2 and 1 with 2. They are split at
    // the junction, and the outer edge of the image adds none.
    ASSERT_EQ(chains.size(), 3u);
    for (const Polyline& c : chains) {
        // Either end may be the junction, as the direction of a chain isn't fixed.
        bool touches = c.front() == Vec2{10, 5} || c.back() == Vec2{10, 5};
        EXPECT_TRUE(touches);
    }
}

TEST(Contours, SimplifyKeepsShapeWithinTolerance) {
    // Stair corners lie 0.707 px off the diagonal: below that tolerance they all stay.
    struct Case { double tol; size_t maxPoints; } cases[] = {{0.5, 61}, {0.75, 2}, {1.5, 2}};
    Polyline stairs;  // a 45-degree staircase, as a diagonal boundary traces
    // Two points per step and the final one make 61, the limit of the first case, which therefore
    // demands no reduction. The looser tolerances must leave just the two ends.
    for (int i = 0; i < 30; ++i) stairs.push_back({double(i), double(i)}), stairs.push_back({double(i + 1), double(i)});
    stairs.push_back({30, 30});
    for (auto [tol, maxPoints] : cases) {
        Polyline s = SimplifyPolyline(stairs, tol);
        EXPECT_EQ(s.front(), stairs.front());
        EXPECT_EQ(s.back(), stairs.back());
        EXPECT_LE(s.size(), maxPoints) << "tol " << tol;
        for (const Vec2& p : stairs) {
            double d = 1e9;
            // Measures each original point against the nearest piece of the result, so dropping
            // points may never move the line further than the tolerance.
            for (size_t i = 1; i < s.size(); ++i) d = std::min(d, DistanceToSegment(p, s[i - 1], s[i]));
            EXPECT_LE(d, tol + 1e-9);
        }
    }
    // A loop that would collapse to a line keeps a triangle.
    Polyline thin{{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}};
    // The strip is only 1 high, under the tolerance of 2. Four points are a triangle with its
    // closing point.
    Polyline s = SimplifyPolyline(thin, 2);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(s.front(), s.back());
}

// A noisy traced diagonal (the staircase plus one-pixel wobble, as anti-aliased edges leave it)
// comes out as a nearly straight line with few points, ends in place.
TEST(Contours, SmoothingStraightensTracedStaircases) {
    Polyline stairs{{0, 0}};
    for (int i = 0; i < 60; ++i) {
        // Every seventh step pushes a corner out to (i + 1, i - 1), which is 1.41 px off the
        // diagonal instead of 0.71. That is beyond the 0.75 tolerance, so simplifying alone can't
        // flatten it.
        double wobble = (i % 7 == 3) ? 1 : 0;
        stairs.push_back({double(i + 1), double(i) - wobble});
        stairs.push_back({double(i + 1), double(i + 1)});
    }
    Polyline plain = SimplifyPolyline(stairs, 0.75);
    Polyline smooth = SimplifyPolyline(SmoothPolyline(stairs, 2, 2), 0.75);
    EXPECT_EQ(smooth.front(), stairs.front());
    EXPECT_EQ(smooth.back(), stairs.back());
    EXPECT_LT(smooth.size(), plain.size());
    EXPECT_LE(smooth.size(), 4u);
    // For a point (x, y), |x - y| / sqrt(2) is its distance from the diagonal.
    for (const Vec2& v : smooth) EXPECT_LT(std::abs(v.x - v.y) / std::sqrt(2.0), 0.6) << v.x << "," << v.y;
    // A closed square keeps its shape: corners round by about a pixel, nothing drifts further.
    Polyline square;
    for (int i = 0; i < 20; ++i) square.push_back({double(i), 0});
    for (int i = 0; i < 20; ++i) square.push_back({20, double(i)});
    for (int i = 20; i > 0; --i) square.push_back({double(i), 20});
    // Runs down to 0 inclusive, unlike the sides before it, so the last point repeats the first
    // and the polyline counts as closed.
    for (int i = 20; i >= 0; --i) square.push_back({0, double(i)});
    Polyline s = SmoothPolyline(square, 2, 2);
    EXPECT_EQ(s.front(), s.back());
    double worst = 0;
    for (const Vec2& v : s) {
        double d = 1e9;
        for (size_t i = 1; i < square.size(); ++i) d = std::min(d, DistanceToSegment(v, square[i - 1], square[i]));
        worst = std::max(worst, d);
    }
    // The lower bound proves that the corners were rounded at all; the upper one limits how far
    // any point has moved.
    EXPECT_GT(worst, 0.3);
    EXPECT_LT(worst, 1.3);
}

TEST(Sweep, CoversEveryPixelOfAwkwardRegions) {
    const int W = 200, H = 150;
    // Shapes that a regular set of passes can miss: bands and dots a few pixels wide, a hole in
    // the middle, separate islands, and rows that fall between two passes.
    struct Case { const char* name; Mask region; double brush; } cases[] = {
        {"full", MaskOf(W, H, [](int, int) { return true; }), 40},
        {"ring", MaskOf(W, H, [](int x, int y) { double d = std::hypot(x - 100.0, y - 75.0); return d > 40 && d < 60; }), 40},
        {"thin diagonal", MaskOf(W, H, [](int x, int y) { return std::abs(x - y - 20) <= 1; }), 40},
        {"comb", MaskOf(W, H, [](int x, int y) { return y < 10 || (x % 23 < 2); }), 40},
        {"dots", MaskOf(W, H, [](int x, int y) { return x % 37 < 3 && y % 29 < 3; }), 40},
        {"thin stripe between passes", MaskOf(W, H, [](int, int y) { return y == 0 || y == 20 || (y >= 55 && y <= 56); }), 30},
        {"small brush", MaskOf(W, H, [](int x, int y) { return (x / 30 + y / 30) % 2 == 0; }), 7},
    };
    for (const auto& c : cases) {
        Polyline path = SweepRegion(c.region, c.brush);
        ASSERT_FALSE(path.empty()) << c.name;
        // The share must be exactly 1, so a single unpainted pixel fails the case.
        EXPECT_DOUBLE_EQ(Coverage(c.region, PaintPath(path, c.brush, W, H)), 1.0) << c.name;
    }
    // A region with no pixels needs no stroke and gives an empty path.
    EXPECT_TRUE(SweepRegion(Mask(W, H), 40).empty());
}

TEST(Sweep, PassesFollowTheLongSideAndTooWideSpacingShows) {
    Mask rect = MaskOf(200, 100, [](int, int) { return true; });
    Polyline path = SweepRegion(rect, 20);
    EXPECT_EQ(path.size(), 12u);  // ceil(100 / 17) = 6 passes along x, two points each
    // Passes spaced far beyond the brush leave gaps, and the simulation sees them.
    Polyline sparse = SweepRegion(rect, 20, 3.0);
    // A factor of 3.0 sets the passes 60 apart instead of 17, so strokes 20 wide leave broad bands
    // of the 100 rows bare.
    EXPECT_LT(Coverage(rect, PaintPath(sparse, 20, 200, 100)), 0.8);
}

TEST(Sweep, BrushPaintsARoundCappedStroke) {
    // The radius is 3 and is measured to pixel centres, edge included: pixel (20, 13) has its
    // centre exactly 3 below the line and is painted, while (20, 14) is 4 away. Pixel (7, 7) is
    // 4.24 from the end point, so it stays bare under a round cap but a square one would fill it.
    Mask painted = PaintPath({{10.5, 10.5}, {30.5, 10.5}}, 6, 50, 30);
    EXPECT_TRUE(painted.Get(10, 10) && painted.Get(30, 10) && painted.Get(20, 13) && painted.Get(7, 10));
    EXPECT_FALSE(painted.Get(20, 14) || painted.Get(6, 10) || painted.Get(7, 7) || painted.Get(34, 10));
    // With radius 1.5, the diagonal neighbours at 1.41 are still inside, which makes a 3 by 3
    // block.
    EXPECT_EQ(PaintPath({{5.5, 5.5}}, 3, 20, 20).Count(), 9u);  // a single point paints a dot
}

TEST(Cutter, DrawTimeFollowsThePenFrameByFrame) {
    constexpr double FRAME = 1.0 / 60;
    Polyline dense{{0, 0}};
    for (int i = 1; i <= 120; ++i) dense.push_back({i * 0.02, 0});  // points closer than a frame's move
    // Every route costs one frame for its first point. In the third case 42 frames at speed 3
    // cover 2.1, and the other 6.0 at speed 6 take 60 frames. In the last, a frame could move
    // 0.083, about four points, yet each of the 120 points takes its own frame.
    struct Case { const char* what; Polyline route; double speed, frames; } cases[] = {
        {"one point", {{1, 1}}, 3, 1},
        {"straight, under the speed-up", {{0, 0}, {1.5, 0}}, 3, 1 + 30},
        {"speed doubles after 0.7 s", {{0, 0}, {8.1, 0}}, 3, 1 + 42 + 60},
        {"at most one point a frame", dense, 5, 1 + 120},
    };
    // The slack is just over one frame, for rounding where a point falls on a frame boundary.
    for (const auto& c : cases) EXPECT_NEAR(DrawSeconds(c.route, c.speed), c.frames * FRAME, 1.01 * FRAME) << c.what;
}

TEST(Cutter, CutsASimpleFlagIntoBorderLinesAndColours) {
    CutParams p;
    Image img = Solid(p.widthPx, p.heightPx, WHITE);
    for (int y = 0; y < p.heightPx; ++y)
        for (int x = 0; x < p.widthPx; ++x)
            if (std::hypot(x + 0.5 - p.widthPx / 2.0, y + 0.5 - p.heightPx / 2.0) < p.heightPx / 5.0) FillRect(img, x, y, 1, 1, RED);
    FlagCut cut = CutFlag(img, p);
    // Compared as a vector, so the order counts: white covers more than the circle and comes
    // first, which gives it colour index 0.
    ASSERT_EQ(cut.labels.palette, (std::vector<Rgb>{WHITE, RED}));
    ASSERT_EQ(cut.elements.size(), 4u);  // border, the circle's outline, two colours
    EXPECT_EQ(cut.elements[0].name, "_line0");
    EXPECT_EQ(cut.elements[0].sprite.width, p.widthPx);
    EXPECT_TRUE(cut.elements[1].isLine);
    EXPECT_EQ(cut.elements[2].colorIndex, 0);
    EXPECT_EQ(cut.elements[3].colorIndex, 1);
    // The circle's sprite is trimmed to the circle.
    EXPECT_NEAR(cut.elements[3].sprite.width, p.heightPx * 0.4, 2);
    // The trimmed sprite keeps its place in the flag: its left edge is the centre minus the
    // radius, a fifth of the height.
    EXPECT_NEAR(cut.elements[3].rectX, p.widthPx / 2.0 - p.heightPx / 5.0, 2);
    std::vector<int> orders;
    for (const CutElement& e : cut.elements) {
        EXPECT_FALSE(e.path.empty()) << e.name;
        // Lines may miss up to half a percent of their pixels, but a colour has to be filled
        // completely.
        EXPECT_GE(e.coverage, e.isLine ? 0.995 : 1.0) << e.name;
        orders.push_back(e.sortingOrder);
    }
    // The first two elements are the lines. Even the lowest of their orders must be above the
    // highest order of the two colours.
    EXPECT_GT(*std::min_element(orders.begin(), orders.begin() + 2), *std::max_element(orders.begin() + 2, orders.end()))
        << "line art in front of the colours";
    EXPECT_GT(cut.agreement, 0.999);
    // Line art has to be present but thin, between 1 and 6 percent.
    EXPECT_GT(cut.lineShare, 0.01);
    EXPECT_LT(cut.lineShare, 0.06);
    // A colour element takes a few seconds with the pen held down.
    EXPECT_GT(cut.elements[2].drawSeconds, 2);
    EXPECT_LT(cut.elements[2].drawSeconds, 8);
}
