// Detail the brush cannot do shown as a picture in the flag's own colours, thin parts that keep
// their colour, and the comparison at the screen's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "content/FlagCutter.h"
#include "content/Morphology.h"
#include "content/Regions.h"

using namespace content;

namespace {

constexpr Rgb RED{200, 30, 40}, WHITE{255, 255, 255}, YELLOW{250, 210, 20}, BLUE{20, 40, 160};

Image Solid(int w, int h, Rgb c) {
    Image img(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = c[0], img.rgba[i + 1] = c[1], img.rgba[i + 2] = c[2], img.rgba[i + 3] = 255;
    return img;
}

void Paint(Image& img, Rgb c, auto inside) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (inside(x + 0.5, y + 0.5)) img.At(x, y)[0] = c[0], img.At(x, y)[1] = c[1], img.At(x, y)[2] = c[2];
}

const CutElement* Picture(const FlagCut& cut) {
    for (const CutElement& e : cut.elements)
        if (e.isPicture) return &e;
    return nullptr;
}

// Every pixel of the box shows the source's colour exactly in the finished flag, with no line art.
void ExpectShownAsIs(const Image& source, const FlagCut& cut, int x0, int y0, int x1, int y1, const char* what) {
    int wrong = 0, lined = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *s = source.At(x, y), *c = cut.composite.At(x, y);
            wrong += s[0] != c[0] || s[1] != c[1] || s[2] != c[2];
            lined += cut.lineAlpha[size_t(y) * source.width + x] > 0;
        }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_EQ(lined, 0) << what << ": no outline over it";
}

}  // namespace

// A red | white flag with an emblem of many small colours and hairlines on the white: the brushed
// palette stays red and white, the emblem is a picture line element in its own colours, drawn
// last of the lines, and the finished flag shows it pixel for pixel.
TEST(Detail, ManyColouredEmblemIsKeptAsAPicture) {
    CutParams p;
    Image img = Solid(p.widthPx, p.heightPx, WHITE);
    Paint(img, RED, [&](double x, double) { return x < p.widthPx / 3.0; });
    const int ex = 400, ey = 200, es = 64;
    for (int k = 0; k < 16; ++k) {
        Rgb c{uint8_t(40 + 13 * k), uint8_t(200 - 11 * k), uint8_t(90 + 9 * (k % 5))};
        int bx = ex + (k % 4) * 16, by = ey + (k / 4) * 16;
        Paint(img, c, [&](double x, double y) { return x >= bx && x < bx + 12 && y >= by && y < by + 12; });
    }
    Paint(img, BLUE, [&](double x, double y) { return y >= ey + es + 4 && y < ey + es + 5 && x >= ex && x < ex + es; });  // a hairline
    FlagCut cut = CutFlag(img, p);
    EXPECT_EQ(cut.labels.palette, (std::vector<Rgb>{WHITE, RED}));
    const CutElement* picture = Picture(cut);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isLine);
    EXPECT_FALSE(cut.elements.back().isLine) << "colours still come after the lines";
    size_t lastLine = 0;
    for (size_t i = 0; i < cut.elements.size(); ++i)
        if (cut.elements[i].isLine) lastLine = i;
    EXPECT_EQ(&cut.elements[lastLine], picture);
    // Its sprite carries the emblem's colours where it is opaque.
    const uint8_t* texel = picture->sprite.At(ex + 5 - picture->rectX, ey + 5 - picture->rectY);
    EXPECT_EQ((Rgb{texel[0], texel[1], texel[2]}), (Rgb{40, 200, 90}));
    EXPECT_EQ(texel[3], 255);
    ExpectShownAsIs(img, cut, ex, ey, ex + es, ey + es + 5, "emblem");
    // The pen passes within half a colour brush of all of it.
    EXPECT_GE(picture->coverage, 0.99);
    EXPECT_GT(picture->drawSeconds, 0);
    EXPECT_DOUBLE_EQ(cut.screen.agreement, 1.0);
    EXPECT_DOUBLE_EQ(cut.screen.worstWindow, 0.0);
    // Without it the same flag has no picture at all.
    Image plain = Solid(p.widthPx, p.heightPx, WHITE);
    Paint(plain, RED, [&](double x, double) { return x < p.widthPx / 3.0; });
    EXPECT_EQ(Picture(CutFlag(plain, p)), nullptr);
}

// Thin parts are never eaten by outlines: long rays and a spiky sun become picture and keep their
// colour; a plain star keeps its points brushed under the usual outline.
TEST(Detail, ThinPartsKeepTheirColour) {
    CutParams p;
    const double cx = 336, cy = 252;
    auto disc = [&](double r) { return [=](double x, double y) { return std::hypot(x - cx, y - cy) < r; }; };
    // A sun: a disc and `rays` wedges of half-width `halfWidth` radians reaching out to `reach`.
    auto sun = [&](int rays, double r, double reach, double halfWidth) {
        return [=](double x, double y) {
            double d = std::hypot(x - cx, y - cy), a = std::atan2(y - cy, x - cx);
            if (d < r) return true;
            if (d > reach) return false;
            double step = 2 * M_PI / rays, off = std::remainder(a, step);
            return std::abs(off) < halfWidth * (reach - d) / (reach - r);
        };
    };
    struct Case {
        const char* what;
        std::function<bool(double, double)> shape;
        bool picture;
        double box;  // half-size of the box that must show as in the source
    } cases[] = {
        {"disc with one long thin ray",
         [&](double x, double y) { return disc(60)(x, y) || (x > cx && x < cx + 160 && std::abs(y - cy) < 3); }, true, 0},
        {"sun with many rays", sun(24, 50, 120, 0.09), true, 120},
    };
    for (const auto& c : cases) {
        Image img = Solid(p.widthPx, p.heightPx, RED);
        Paint(img, YELLOW, c.shape);
        FlagCut cut = CutFlag(img, p);
        const CutElement* picture = Picture(cut);
        ASSERT_EQ(picture != nullptr, c.picture) << c.what;
        if (c.box > 0) ExpectShownAsIs(img, cut, int(cx - c.box), int(cy - c.box), int(cx + c.box), int(cy + c.box), c.what);
        // The ray's far part is shown as it is.
        if (std::string(c.what).find("ray") != std::string::npos && c.box == 0) ExpectShownAsIs(img, cut, int(cx + 80), int(cy - 6), int(cx + 150), int(cy + 6), c.what);
        EXPECT_GT(cut.screen.agreement, 0.999) << c.what;
    }
    // A five-pointed star: brushed, outlined all round, no picture.
    Image star = Solid(p.widthPx, p.heightPx, RED);
    Paint(star, YELLOW, sun(5, 40, 110, 0.6));
    FlagCut cut = CutFlag(star, p);
    EXPECT_EQ(Picture(cut), nullptr);
    EXPECT_EQ(cut.labels.palette.size(), 2u);
}

TEST(Detail, ComparisonCountsWindowsAndSetsOutlinesAside) {
    Image a = Solid(100, 80, WHITE), b = Solid(100, 80, WHITE);
    Paint(b, RED, [](double x, double y) { return x >= 10 && x < 20 && y >= 10 && y < 30; });  // 200 pixels
    Comparison c = Compare(a, b, nullptr, 30, 40);
    EXPECT_DOUBLE_EQ(c.agreement, 1 - 200.0 / 8000);
    EXPECT_DOUBLE_EQ(c.worstWindow, 200.0 / 1600);
    EXPECT_LE(c.windowX, 10);
    EXPECT_LE(c.windowY, 10);
    EXPECT_DOUBLE_EQ(c.Likeness(), 1 - 200.0 / 1600);
    Mask aside(100, 80);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 15; ++x) aside.Set(x, y);
    c = Compare(a, b, &aside, 30, 40);
    EXPECT_DOUBLE_EQ(c.agreement, 1 - 100.0 / 7900);
    EXPECT_DOUBLE_EQ(c.worstWindow, 100.0 / 1600);
    // Within the distance is agreement.
    Image near = Solid(100, 80, Rgb{240, 240, 235});
    EXPECT_DOUBLE_EQ(Compare(a, near, nullptr, 30, 40).agreement, 1.0);
    // Scaling to the screen averages: a 2 x 2 checker of black and white becomes mid grey.
    Image checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::fill_n(checker.At(x, y), 3, uint8_t((x + y) % 2 ? 255 : 0)), checker.At(x, y)[3] = 255;
    Image half = Resample(checker, 2, 2);
    EXPECT_NEAR(half.At(1, 1)[0], 128, 1);
    EXPECT_EQ(half.At(1, 1)[3], 255);
}

TEST(Morphology, DistancesAreExactAndOpeningDropsWhatIsNarrow) {
    std::mt19937 rng(7);
    Mask set(40, 30);
    for (int k = 0; k < 12; ++k) set.Set(int(rng() % 40), int(rng() % 30));
    std::vector<float> d = DistanceTo(set);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            double best = 1e9;
            for (int j = 0; j < 30; ++j)
                for (int i = 0; i < 40; ++i)
                    if (set.Get(i, j)) best = std::min(best, std::hypot(double(i - x), double(j - y)));
            ASSERT_NEAR(d[size_t(y) * 40 + x], best, 1e-3) << x << "," << y;
        }
    // Dilation reaches exactly the pixels within the radius, by either way of working it out.
    for (double r : {1.0, 3.0, 5.3, 12.0}) {
        Mask grown = Dilate(set, r);
        for (size_t i = 0; i < d.size(); ++i) ASSERT_EQ(grown.bits[i] != 0, d[i] <= r) << "radius " << r << " pixel " << i;
    }
    // Stripes 9 and 11 pixels wide: under radius 4.8 the first is thin, the second stays whole.
    for (auto [width, kept] : {std::pair{9, false}, std::pair{11, true}}) {
        Mask stripe(60, 40);
        for (int y = 10; y < 10 + width; ++y)
            for (int x = 0; x < 60; ++x) stripe.Set(x, y);
        std::vector<float> inside = DistanceTo(Complement(stripe));
        Mask opened = Opening(stripe, inside, 4.8);
        EXPECT_EQ(opened.Count(), kept ? stripe.Count() : 0u) << width;
    }
}
