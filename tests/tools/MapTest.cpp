/*
 * Checks the way from SVG text to filled triangles. ParsePathData turns path data into rings,
 * ParseWorldMap builds shapes from a whole SVG, and Tessellate adds the vertices and triangles
 * whose area is then summed, so it has to run before any area is measured. Malformed input must
 * raise a ContentError that repeats the source name passed in. The real map goes through the same
 * steps, with cairo's fill of the same rings as an independent reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "content/Util.h"
#include "content/WorldMap.h"

using namespace content;

namespace {

// Sums the triangles, whose corners are indices into vertices taken three at a time. The cross
// product is twice the signed area: (0,0), (10,0), (10,10) gives 100, so 50. Overlapping triangles
// count twice, which makes the total exceed the outline's true area.
double TriangleArea(const MapShape& s) {
    double area = 0;
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
        Vec2 a = s.vertices[s.triangles[t]], b = s.vertices[s.triangles[t + 1]], c = s.vertices[s.triangles[t + 2]];
        double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GE(cross, 0) << "triangles wind counter-clockwise";
        area += cross / 2;
    }
    return area;
}

}  // namespace

TEST(WorldMap, PathDataForms) {
    // Extra pairs after m are relative lines, so 1,1 2,0 0,2 visits (1,1), (3,1), (3,3). Numbers
    // may also touch: 5-.5.5.5 reads as 5, -0.5, 0.5, 0.5. Closing a ring does not repeat its
    // first point.
    struct Case { const char* d; Polyline ring; } cases[] = {
        {"M0 0 L10 0 L10 10 Z", {{0, 0}, {10, 0}, {10, 10}}},
        {"m 1,1 2,0 0,2 z", {{1, 1}, {3, 1}, {3, 3}}},
        {"m0 0 10e-1 0 0 1z", {{0, 0}, {1, 0}, {1, 1}}},
        {"M2 2H6V5h-4z", {{2, 2}, {6, 2}, {6, 5}, {2, 5}}},
        {"M0,0l5-.5.5.5z", {{0, 0}, {5, -0.5}, {5.5, 0}}},
    };
    for (const auto& c : cases) {
        auto rings = ParsePathData(c.d, "test");
        ASSERT_EQ(rings.size(), 1u) << c.d;
        ASSERT_EQ(rings[0].size(), c.ring.size()) << c.d;
        for (size_t i = 0; i < c.ring.size(); ++i) {
            EXPECT_NEAR(rings[0][i].x, c.ring[i].x, 1e-2) << c.d;
            EXPECT_NEAR(rings[0][i].y, c.ring[i].y, 1e-2) << c.d;
        }
    }
    // Relative moveto after a close starts from the closed subpath's start.
    auto two = ParsePathData("m10 10 5 0 0 5z m20 0 5 0 0 5z", "test");
    ASSERT_EQ(two.size(), 2u);
    // The first ring starts at x 10 and ends at 15, so 10 + 20 = 30 is right, while counting from
    // the last point would give 35.
    EXPECT_NEAR(two[1][0].x, 30, 1e-2);
    // Curves are flattened into many points that stay on the curve's hull.
    auto curve = ParsePathData("M0 0 C0 10 10 10 10 0 Z", "test");
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_GT(curve[0].size(), 8u);
}

TEST(WorldMap, BadPathDataNamesWhereItIs) {
    for (const char* d : {"M0 0 A5 5 0 0 1 10 0 Z", "M0 0 L10", "10 10"}) {
        try {
            ParsePathData(d, "world.svg path \"zz\"");
            FAIL() << d;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("world.svg path \"zz\""), std::string::npos) << e.what();
        }
    }
}

TEST(WorldMap, TessellationFillsOutlinesAndLeavesHoles) {
    // The concave outline is the square less a notch of base 10 and height 8, which is 40.
    struct Case { const char* d; double area; } cases[] = {
        {"M0 0 H10 V10 H0 Z", 100},
        {"M0 0 H10 V10 H0 Z M3 3 V7 H7 V3 Z", 100 - 16},           // hole wound the other way
        {"M0 0 H4 V4 H0 Z M10 0 H12 V2 H10 Z", 16 + 4},            // two islands
        {"M0 0 L10 0 L10 10 L5 2 L0 10 Z", 100 - 40},              // concave
    };
    for (const auto& c : cases) {
        std::string svg = std::string("<svg viewBox=\"0 0 20 20\"><path id=\"xx\" aria-label=\"X\" d=\"") + c.d + "\"/></svg>";
        WorldMapSource w = ParseWorldMap(svg, "test.svg");
        ASSERT_EQ(w.shapes.size(), 1u);
        Tessellate(w.shapes[0]);
        EXPECT_NEAR(TriangleArea(w.shapes[0]), c.area, 1e-2) << c.d;
        EXPECT_LE(w.shapes[0].max.y, 0) << "y is flipped to point up";
    }
}

TEST(WorldMap, MalformedMapIsNamed) {
    for (std::string svg : {"<svg viewBox=\"0 0 10 10\"><path id=\"a\" d=\"M0 0 L1 1 Z\"", "<svg><path id=\"a\" d=\"M0 0 H1 V1 Z\"/></svg>",
                            "<svg viewBox=\"0 0 10 10\"></svg>"}) {
        try {
            ParseWorldMap(svg, "broken-world.svg");
            FAIL() << svg;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("broken-world.svg"), std::string::npos) << e.what();
        }
    }
}

// Area of the rings as cairo fills them (non-zero winding, as SVG does), from its coverage.
double FilledByCairo(const MapShape& s) {
    // The longer side is scaled to 512 pixels, with a margin of one pixel all round, so the shape
    // must have some extent. A 20 by 10 shape gets scale 25.6 and a 514 by 258 surface; dividing
    // the coverage by the scale squared returns to map units.
    double w = s.max.x - s.min.x, h = s.max.y - s.min.y, scale = 512 / std::max(w, h);
    int pw = int(std::ceil(w * scale)) + 2, ph = int(std::ceil(h * scale)) + 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const Polyline& r : s.rings) {
        cairo_move_to(cr, (r[0].x - s.min.x) * scale + 1, (r[0].y - s.min.y) * scale + 1);
        for (const Vec2& v : r) cairo_line_to(cr, (v.x - s.min.x) * scale + 1, (v.y - s.min.y) * scale + 1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_surface_flush(surface);
    double covered = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) covered += data[y * cairo_image_surface_get_stride(surface) + x] / 255.0;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return covered / (scale * scale);
}

// The real map: every shape's triangles cover the area that cairo fills for its outline, so no
// country loses or gains land to the tessellation.
TEST(WorldMap, RealMapTessellatesToItsFilledArea) {
    WorldMapSource w = ParseWorldMap(ReadFile(fs::path(FLAGTRAIL_SOURCE_DIR) / "node_modules/@svg-maps/world/world.svg"), "world.svg");
    EXPECT_EQ(w.shapes.size(), 256u);
    EXPECT_DOUBLE_EQ(w.width, 1010);
    for (MapShape& s : w.shapes) {
        Tessellate(s);
        double filled = TriangleArea(s), reference = FilledByCairo(s);
        // The tolerance below shrinks with the reference, so two empty areas would agree; this
        // check rules that out.
        EXPECT_GT(filled, 0) << s.id;
        EXPECT_NEAR(filled, reference, 0.02 * reference) << s.id;
    }
}
