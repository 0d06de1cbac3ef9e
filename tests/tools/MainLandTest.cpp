// The main landmass that frames a country on the map: the largest piece and the islands near it.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/MainLand.h"
#include "content/Util.h"
#include "content/WorldMap.h"

using namespace content;
namespace fs = std::filesystem;

namespace {
Polyline Square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }
}  // namespace

TEST(MainLand, LargestPieceWithTheIslandsNearItOnly) {
    struct Case {
        const char* what;
        std::vector<Polyline> rings;
        Vec2 min, max;
    } cases[] = {
        {"one piece", {Square(0, 0, 10)}, {0, 0}, {10, 10}},
        {"an island close by joins", {Square(0, 0, 10), Square(12, 0, 1)}, {0, 0}, {13, 10}},
        {"a far territory stays out", {Square(0, 0, 10), Square(200, -50, 8)}, {0, 0}, {10, 10}},
        {"the largest leads, wherever it comes", {Square(200, -50, 3), Square(0, 0, 10), Square(-3, 2, 1)}, {-3, 0}, {10, 10}},
        {"a chain of islands cannot lead it away",
         {Square(0, 0, 10), Square(13, 0, 1), Square(17, 0, 1), Square(21, 0, 1), Square(25, 0, 1)}, {0, 0}, {14, 10}},
    };
    for (const Case& c : cases) {
        MapShape s;
        s.rings = c.rings;
        MainLand land = MainLandOf(s);
        EXPECT_EQ(land.min, c.min) << c.what;
        EXPECT_EQ(land.max, c.max) << c.what;
    }
    MapShape none;
    none.min = {1, 2};
    none.max = {3, 4};
    EXPECT_EQ(MainLandOf(none).max, Vec2(3, 4)) << "no rings: its own bounds";
}

// On the real map: a country whose outline reaches far-off islands is framed smaller than its
// bounding box, one without them by the box itself, and the frame always lies inside the box.
TEST(MainLand, RealMapFramesCountriesByTheirMainland) {
    WorldMapSource w = ParseWorldMap(ReadFile(fs::path(FLAGTRAIL_SOURCE_DIR) / "node_modules/@svg-maps/world/world.svg"), "world.svg");
    int smaller = 0;
    for (const MapShape& s : w.shapes) {
        MainLand land = MainLandOf(s);
        EXPECT_GE(land.min.x, s.min.x - 1e-9) << s.id;
        EXPECT_GE(land.min.y, s.min.y - 1e-9) << s.id;
        EXPECT_LE(land.max.x, s.max.x + 1e-9) << s.id;
        EXPECT_LE(land.max.y, s.max.y + 1e-9) << s.id;
        double box = Length(s.max - s.min);
        if (land.diagonal() < 0.9 * box) ++smaller;
        if (s.id == "jp" || s.id == "es" || s.id == "pt" || s.id == "ki") EXPECT_LT(land.diagonal(), 0.8 * box) << s.id;
        if (s.id == "de" || s.id == "ch" || s.id == "fr") EXPECT_NEAR(land.diagonal(), box, 1e-6) << s.id;
    }
    EXPECT_GT(smaller, 10);
}
