#pragma once
// Cuts a rasterised flag into the elements of a level: black line art first, then one colour
// element per palette colour, each with its sprite and its pen route.
#include <string>
#include <vector>

#include "content/Geometry.h"
#include "content/Palette.h"
#include "content/Raster.h"

namespace content {

struct CutParams {
    // 160 px per unit: sharp on a phone showing the 5-unit view across ~1080 px, while a whole
    // build stays well under a minute even with sanitizers.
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
    int maxInnerLineElements = 3;       // besides the border
    double lineElementLength = 12;      // world units of outline per inner line element
    double agreeDistance = 30;          // RGB distance under which a pixel agrees with the source
    PaletteParams palette{.speckArea = 40, .floodRounds = 6};  // about 0.0016 square units, 0.04 units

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
    int colorIndex = -1;      // palette index of a colour element
    int sortingOrder = 0;
    Image sprite;             // white on transparent, trimmed; the game tints it
    int rectX = 0, rectY = 0; // sprite's top-left corner in flag pixels
    Polyline path;            // pen route, flag pixels
    size_t pixels = 0;        // painted pixels of the sprite
    double pathLength = 0;    // world units
    double drawSeconds = 0;   // holding the pen down all the way
    double coverage = 1;      // share of the sprite the pen or brush paints along the route
};

struct FlagCut {
    LabelMap labels;
    std::vector<CutElement> elements;  // drawing order
    Image composite;                   // the finished flag as its elements show it
    double agreement = 0;              // share of non-line pixels that match the source
    double lineShare = 0;              // share of pixels under line art
};

FlagCut CutFlag(const Image& source, const CutParams& params);

// Time to run a route (world units) holding the pen, frame by frame at 60 frames per second as the
// game moves it: at most `speed` x frame time toward the next point, the next point taken once
// within 0.01 units (so never more than one point per frame), speed doubled after 0.7 s.
double DrawSeconds(const Polyline& route, double speed);

// Paints elements the way the game shows them finished: colour sprites tinted their colour,
// line sprites black on top. `lineMask` receives the pixels any line art touches.
struct PlacedSprite {
    const Image* sprite;
    int x, y;              // top-left in flag pixels
    bool isLine;
    Rgb color;
};
Image Compose(int width, int height, const std::vector<PlacedSprite>& sprites, Mask* lineMask);

// Share of pixels outside `lineMask` whose colour in `composite` is within `distance` of `source`.
double Agreement(const Image& source, const Image& composite, const Mask& lineMask, double distance);

}  // namespace content
