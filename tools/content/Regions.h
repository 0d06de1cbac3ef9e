#pragma once
// Which parts of a quantised flag a player brushes, and which are detail the flag shows as it is:
// parts too small, too thin or too unlike any palette colour to be one flat brushed colour.
#include <string>

#include "content/Palette.h"
#include "content/Raster.h"

namespace content {

struct RegionParams {
    int minBrushArea = 400;      // pixels (0.016 square units): smaller parts are detail
    double thinRadius = 4.8;     // pixels: parts narrower than twice this are thin (an outline
                                 // 4.8 px wide, half on each side, would leave under half of them)
    double minThickShare = 0.5;  // a part mostly thin (text, spokes, hairlines) is detail
    // A thin stretch of a brushed part this long is detail too: rays and spikes, which outlined
    // all round would read as black. Shorter ones (a star's points) stay brushed, their tips
    // rounded by the outline.
    double maxThinExtent = 24;   // pixels (0.15 units), the diagonal of the stretch's box
    // A part whose edge runs mostly along thin stretches (a sun with its rays, a spiky star) is
    // detail as a whole: its outline would be all teeth. Fields are never: the narrow gaps
    // between the rays of a sun on them are theirs too.
    double maxThinEdgeShare = 0.4;
    double maxSpikyShare = 0.15;  // of the flag: parts larger than this are fields
    double minMatchShare = 0.9;  // a part whose pixels mostly stray from its colour (shading) is detail
    double matchDistance = 30;   // RGB distance at which a pixel still shows its palette colour
};

struct RegionSplit {
    // Brushable regions only, largest first; every pixel has one. Detail pixels take the region
    // around them, so the colours tile the whole flag and the detail lies on top.
    LabelMap labels;
    Mask detail;  // parts the brush cannot do
};

RegionSplit SplitRegions(const Image& source, const LabelMap& quantized, const RegionParams& params);

// 4-connected parts of equal value: the part of every pixel; returns the number of parts. With
// `skipZero`, pixels of value 0 belong to no part (-1).
int LabelParts(const std::vector<uint8_t>& values, int w, int h, std::vector<int>& part, bool skipZero = false);

// The flag's layout, for telling apart flags that look the same in a row: "h3" for three
// horizontal bands (each row one colour), "v2" for two vertical ones, "other" for the rest.
std::string Layout(const LabelMap& labels);
inline bool IsTricolour(const std::string& layout) { return layout == "h3" || layout == "v3"; }

}  // namespace content
