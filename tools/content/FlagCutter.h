#pragma once
// Cuts a rasterised flag into the elements of a level: black line art first, then the flag's
// detail as a picture in its own colours (when it has any), then one colour element per brushed
// colour, each with its sprite and its pen route.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Geometry.h"
#include "content/Palette.h"
#include "content/Raster.h"
#include "content/Regions.h"

namespace content {

struct CutParams {
    // 160 px per unit: sharp on a phone showing the 5-unit view across ~1080 px, while a whole
    // build stays under a minute even with sanitizers (15 s at two jobs, 47 s under ASan).
    int widthPx = 672, heightPx = 504;  // cutting resolution; the flag is 4:3
    double pixelsPerUnit = 160;         // so the flag is 4.2 x 3.15 world units
    double lineWidthPx = 4.8;           // outline thickness in the finished sprites (0.03 units)
    double brushWidthLine = 0.06;       // world units; wider than the outline, so the pen covers it
    double brushWidthColor = 0.4;       // world units
    double lineSpeed = 3, colorSpeed = 5;  // world units per second
    int smoothRadius = 2, smoothPasses = 2;  // outline points, before simplifying
    double simplifyTolerancePx = 0.75;  // outlines as drawn in the sprites
    // The pen's route may stray this far from an outline and its wider stroke still covers it;
    // fewer points matter because the pen reaches at most one point per frame.
    double penTolerancePx = 2.0;
    int maxInnerLineElements = 3;       // besides the border and the picture
    double lineElementLength = 12;      // world units of outline per inner line element
    double agreeDistance = 30;          // RGB distance under which a pixel agrees with the source
    double minOutlinePx = 12;           // a stretch of outline between pictured parts, shorter than this, is left out
    double detailMarginPx = 1;          // the picture reaches this far past its detail, for its soft edges
    double strayReachPx = 3;            // stray pixels this near each other count as one patch
    int minStrayPx = 64;                // a smaller patch at an outline's edge (a corner it rounds) is left as it is
    double pictureEnvelopePx = 3;       // the pen goes round the picture this far out
    PaletteParams palette{.speckArea = 40, .floodRounds = 6};  // about 0.0016 square units, 0.04 units
    RegionParams regions{};
    // What the self-check measures: the flag as the game's screen shows it.
    double screenPixelsPerUnit = 108;
    int windowPx = 40;

    double BrushWidthLinePx() const { return brushWidthLine * pixelsPerUnit; }
    double BrushWidthColorPx() const { return brushWidthColor * pixelsPerUnit; }
};

// Sorting orders leave room below each element for its stripe (order - 1) and mask range
// (order - 2); colours sit behind the line art.
inline constexpr int COLOR_ORDER_BASE = 10;
inline constexpr int LINE_ORDER_BASE = 40;
inline constexpr int ORDER_STEP = 3;

struct CutElement {
    std::string name;         // "_line0" (the border), "_line1".., "__color0"..
    bool isLine = false;
    bool isPicture = false;   // a line element whose sprite keeps its own colours when finished
    int colorIndex = -1;      // palette index of a colour element
    int sortingOrder = 0;
    Image sprite;             // white on transparent, trimmed; the game tints it (a picture: its colours)
    int rectX = 0, rectY = 0; // sprite's top-left corner in flag pixels
    Polyline path;            // pen route, flag pixels
    size_t pixels = 0;        // painted pixels of the sprite
    double pathLength = 0;    // world units
    double drawSeconds = 0;   // holding the pen down all the way
    double coverage = 1;      // share of the sprite the pen or brush paints along the route
};

// Agreement of two pictures of the same size, pixel by pixel, outlines set aside.
struct Comparison {
    double agreement = 1;    // share of pixels not set aside that agree
    double worstWindow = 0;  // largest share of disagreeing pixels in any window (of all its pixels)
    int windowX = 0, windowY = 0;  // that window's top-left corner
    // What a player would call alike: the whole and its worst place both agree.
    double Likeness() const { return std::min(agreement, 1 - worstWindow); }
};

struct FlagCut {
    LabelMap labels;                   // brushed regions and their colours
    std::vector<CutElement> elements;  // drawing order
    Mask detail;                       // pixels the picture shows
    Image composite;                   // the finished flag as its elements show it
    std::vector<uint8_t> lineAlpha;    // line art over it, per pixel
    double agreement = 0;              // share of non-line pixels that match the source
    double lineShare = 0;              // share of pixels under line art
    double detailShare = 0;            // share of pixels shown by the picture
    Comparison screen;                 // with the source, both as the screen shows them
};

FlagCut CutFlag(const Image& source, const CutParams& params);

// Time to run a route (world units) holding the pen, frame by frame at 60 frames per second as the
// game moves it: at most `speed` x frame time toward the next point, the next point taken once
// within 0.01 units (so never more than one point per frame), speed doubled after 0.7 s.
double DrawSeconds(const Polyline& route, double speed);

// Paints elements the way the game shows them finished: colour sprites tinted their colour,
// line sprites black on top, pictures in their own colours. `lineMask` receives the pixels any
// black line art touches, `lineAlpha` how much.
struct PlacedSprite {
    const Image* sprite;
    int x, y;              // top-left in flag pixels
    bool isLine;
    Rgb color;
    bool ownColors = false;
};
Image Compose(int width, int height, const std::vector<PlacedSprite>& sprites, Mask* lineMask,
              std::vector<uint8_t>* lineAlpha = nullptr);

// Share of pixels outside `lineMask` whose colour in `composite` is within `distance` of `source`.
double Agreement(const Image& source, const Image& composite, const Mask& lineMask, double distance);

// A finished flag scaled to the screen, and the pixels its outlines touch there.
struct ScreenFlag {
    Image image;
    Mask outline;
};
ScreenFlag AtScreen(const Image& composite, const std::vector<uint8_t>& lineAlpha, int width, int height);

// The finished flag against its source, both at cutting resolution, as the screen shows them
// (scaled alike, so the picture's pixels agree exactly), outlines aside.
Comparison CompareAtScreen(const Image& source, const Image& composite, const std::vector<uint8_t>& lineAlpha, const CutParams& p);

// Pixel agreement within `distance`, and the worst `window` x `window` square; `aside` pixels
// (outlines) count neither way in the agreement and never as disagreeing in a window.
Comparison Compare(const Image& a, const Image& b, const Mask* aside, double distance, int window);

}  // namespace content
