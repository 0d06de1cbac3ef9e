// The difficulty curve: decoy colours, layouts, the curated order's rules, and the tour's route.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/Curate.h"
#include "content/Decoys.h"
#include "content/Regions.h"
#include "content/Tour.h"

using namespace content;

namespace {

constexpr Rgb RED{206, 17, 38}, WHITE{255, 255, 255}, BLUE{0, 56, 168}, YELLOW{252, 209, 22}, GREEN{0, 122, 61}, BLACK{0, 0, 0};

// Spread between the strongest and weakest channel: greys, white and black give 0, while RED gives
// 206 - 17 = 189.
int Chroma(const Rgb& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// Builds a map of equal stripes, with bands holding the label of each in order: stacked top to
// bottom when rows is true, side by side otherwise. bands must not be empty, and its values must
// stay below the palette's 8 entries.
LabelMap Bands(int w, int h, bool rows, std::vector<int> bands) {
    LabelMap m;
    m.width = w, m.height = h;
    m.palette.resize(8);
    m.labels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int along = rows ? y : x, extent = rows ? h : w;
            // Since along is less than extent, the index stays below the number of bands. With
            // three bands over 45 rows, row 14 gives 42 / 45 = 0 and row 15 gives 45 / 45 = 1.
            m.labels[size_t(y) * w + x] = uint8_t(bands[size_t(along * int(bands.size()) / extent)]);
        }
    return m;
}

}  // namespace

TEST(Decoys, CountGrowsWithThePlaceAndTheButtonsStayEight) {
    DecoyParams p;
    // The expected count steps up at places 8, 30 and 90, then yields so that real colours and
    // decoys together do not exceed 8: at place 203 five colours leave room for 3 decoys, six for
    // 2 and eight for none.
    struct Case { int place, real, decoys; } cases[] = {
        {0, 2, 0}, {7, 3, 0}, {8, 3, 1}, {29, 2, 1}, {30, 3, 2}, {89, 4, 2}, {90, 3, 3}, {203, 5, 3}, {203, 6, 2}, {203, 8, 0},
    };
    for (auto c : cases) EXPECT_EQ(DecoyCount(c.place, c.real, p), c.decoys) << "place " << c.place << ", " << c.real << " colours";
}

// Each decoy imitates a colour of the flag (the colourful ones first) and stands apart from every
// other palette colour; the same inputs give the same decoys at the same places.
TEST(Decoys, CloseToARealColourYetApartFromAll) {
    DecoyParams p;
    struct Case { const char* what; std::vector<Rgb> real; int count; } cases[] = {
        {"red and white", {RED, WHITE}, 3},
        {"tricolour", {BLUE, YELLOW, RED}, 3},
        {"green, white, black", {GREEN, WHITE, BLACK}, 2},
        {"white alone", {WHITE}, 1},
    };
    for (const auto& c : cases) {
        std::vector<Rgb> decoys = MakeDecoys(c.real, c.count, p);
        EXPECT_EQ(int(decoys.size()), c.count) << c.what;
        std::vector<Rgb> all = c.real;
        all.insert(all.end(), decoys.begin(), decoys.end());
        for (const Rgb& d : decoys) {
            double nearestReal = 1e9;
            for (const Rgb& r : c.real) nearestReal = std::min(nearestReal, ColorDistance(d, r));
            EXPECT_LE(nearestReal, p.maxDistance) << c.what;
            for (const Rgb& o : all) {
                // The list includes the decoy under test, whose distance to itself is zero and
                // would fail the minimum.
                if (o == d) continue;
                EXPECT_GE(ColorDistance(d, o), p.minDistance) << c.what;
            }
            // Decoys need a hue only where some real colour has one. White alone has chroma 0 and
            // skips the check; green, white and black qualifies through GREEN, at 122.
            bool colourful = std::any_of(c.real.begin(), c.real.end(), [](const Rgb& r) { return Chroma(r) >= 60; });
            if (colourful) {
                EXPECT_GE(Chroma(d), 40) << c.what << ": a decoy of a colourful flag has a hue";
            }
        }
        EXPECT_EQ(MakeDecoys(c.real, c.count, p), decoys) << c.what;
        std::vector<Rgb> palette = PaletteWithDecoys(c.real, decoys, "XX");
        EXPECT_EQ(palette.size(), all.size());
        EXPECT_EQ(std::set<Rgb>(palette.begin(), palette.end()), std::set<Rgb>(all.begin(), all.end()));
        // Dropping the decoys from the mixed palette leaves the real colours in the order they
        // appear there, so decoys may stand between them but must not reorder them.
        std::vector<Rgb> realInOrder;
        for (const Rgb& x : palette)
            if (std::find(c.real.begin(), c.real.end(), x) != c.real.end()) realInOrder.push_back(x);
        EXPECT_EQ(realInOrder, c.real) << c.what << ": the real colours keep their order";
        EXPECT_EQ(PaletteWithDecoys(c.real, decoys, "XX"), palette);
    }
    // Red and white: the decoys are reds, not greys.
    for (const Rgb& d : MakeDecoys({RED, WHITE}, 2, p)) EXPECT_LE(ColorDistance(d, RED), p.maxDistance);
}

TEST(Layout, StripesAcrossOrDownAndTheRest) {
    // The expected code is a letter and a stripe count: h for stripes stacked as rows, v for
    // stripes side by side as columns. A single band counts as other.
    struct Case { const char* what; LabelMap m; const char* layout; } cases[] = {
        {"three rows", Bands(60, 45, true, {0, 1, 2}), "h3"},
        {"two rows", Bands(60, 45, true, {0, 1}), "h2"},
        {"three columns", Bands(60, 45, false, {0, 1, 2}), "v3"},
        {"one colour", Bands(60, 45, true, {0}), "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(Layout(c.m), c.layout) << c.what;
    LabelMap disc = Bands(60, 45, true, {0});
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 22) * (y - 22) < 100) disc.labels[size_t(y) * 60 + x] = 1;
    EXPECT_EQ(Layout(disc), "other");
    EXPECT_TRUE(IsTricolour("h3") && IsTricolour("v3") && !IsTricolour("h2") && !IsTricolour("other"));
}

TEST(CuratedOrder, RulesForTheFirstFlagsAndTricolours) {
    auto level = [](std::string key, const char* layout, int colors = 2, bool picture = false) {
        return LevelTraits{std::move(key), layout, colors, picture, 0};
    };
    auto named = [](char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); };
    // Places in the messages count from one. An empty broken means the order must pass; the varied
    // case may hold two tricolours because two other layouts stand between them.
    struct Case { const char* what; std::vector<LevelTraits> order; const char* broken; } cases[] = {
        {"varied", {level("A", "h3"), level("B", "other"), level("C", "v2"), level("D", "v3")}, ""},
        {"a tricolour right after one", {level("A", "h3"), level("B", "v3")}, "B at place 2 is a tricolour right after A"},
        {"a layout back too soon", {level("A", "h2"), level("B", "other"), level("C", "h2")}, "C at place 3 repeats the layout h2 of A"},
        {"a picture among the first", {level("A", "other"), level("B", "other", 2, true)}, "B at place 2 is not simple"},
        {"too many colours among the first", {level("A", "other", 4)}, "A at place 1 is not simple"},
    };
    for (const auto& c : cases) {
        std::string broken = BrokenOrderRule(c.order);
        if (*c.broken == 0) {
            EXPECT_EQ(broken, "") << c.what;
        } else {
            // A backward search from position 0 can match only at the start, so the message may
            // carry more text after the expected words.
            EXPECT_EQ(broken.rfind(c.broken, 0), 0u) << c.what << ": " << broken;
        }
    }
    // Three tricolours in a row break the rule anywhere.
    std::vector<LevelTraits> long_;
    // L25 to L27 are the tricolours, and L27 is the 28th level. The message names L27 rather than
    // L26, so this late in the order two tricolours side by side are still accepted.
    for (int i = 0; i < 30; ++i) long_.push_back(level(named('L', i), i >= 25 && i < 28 ? "v3" : "other"));
    EXPECT_EQ(BrokenOrderRule(long_), "L27 at place 28 makes 3 tricolours in a row");

    // Made by CurateOrder from easy-first levels that would break them in plain order.
    std::vector<LevelTraits> levels;
    const char* layouts[] = {"h3", "v3", "h3", "v3", "h2", "other", "h3", "other", "other", "v3", "other", "h3", "other", "h2", "v2"};
    for (int i = 0; i < 15; ++i) {
        // Colours grow from 2 to 4 as i / 6 steps up at 6 and 12, and K3 alone has a picture. In
        // plain order K1 would follow K0 as a second tricolour.
        LevelTraits l = level(named('K', i), layouts[i], 2 + i / 6, i == 3);
        l.difficulty = i;
        levels.push_back(l);
    }
    std::vector<std::string> keys = CurateOrder(levels, {});
    ASSERT_EQ(keys.size(), levels.size());
    std::vector<LevelTraits> made;
    for (const std::string& k : keys) made.push_back(*std::find_if(levels.begin(), levels.end(), [&](const LevelTraits& l) { return l.key == k; }));
    EXPECT_EQ(BrokenOrderRule(made), "");
    EXPECT_EQ(keys.front(), "K0") << "the easiest first";
    EXPECT_LT(Difficulty(2, 5, 10, 0), Difficulty(3, 5, 10, 0));
    EXPECT_LT(Difficulty(2, 5, 10, 0), Difficulty(2, 5, 10, 0.05)) << "a picture makes a flag harder";
}

// Squares in a row on the map, listed out of order, and one island far off: the tour walks the
// row neighbour by neighbour and reaches the island from the nearest end.
TEST(Tour, GoesFromNeighbourToNeighbour) {
    auto square = [](double x, double y) {
        MapOutline o;
        // Each step adds one point per side, giving 40 points at unit spacing. Squares that touch
        // share points exactly: with A at x 0 and B at x 10, both contain (10, 5), so their gap is
        // 0.
        for (double t = 0; t < 10; t += 1) o.points.push_back({x + t, y}), o.points.push_back({x + 10, y + t}), o.points.push_back({x + 10 - t, y + 10}), o.points.push_back({x, y + 10 - t});
        o.min = {x, y}, o.max = {x + 10, y + 10}, o.centre = {x + 5, y + 5};
        return o;
    };
    std::vector<std::string> keys{"C", "A", "E", "B", "D", "Z"};
    // Entry i belongs to key i. By position the row reads A to E from x 0 to 50, and Z starts at
    // 80, which is 30 from E and 40 from D.
    std::vector<MapOutline> outlines{square(20, 0), square(0, 0), square(40, 0), square(10, 0), square(30, 0), square(80, 0)};
    EXPECT_DOUBLE_EQ(OutlineGap(outlines[1], outlines[3]), 0);
    EXPECT_DOUBLE_EQ(OutlineGap(outlines[1], outlines[0]), 10);
    EXPECT_EQ(PlanTour(keys, outlines, "A"), (std::vector<std::string>{"A", "B", "C", "D", "E", "Z"}));
    EXPECT_EQ(PlanTour(keys, outlines, "C").front(), "C");
}
