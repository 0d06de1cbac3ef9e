#pragma once
// Which parts of a quantised flag a player brushes, and which are detail the flag shows as it is:
// parts too small, too thin or too unlike any palette colour to be one flat brushed colour.
#include "content/Palette.h"
#include "content/Raster.h"

namespace content {

struct RegionParams {
    int minBrushArea = 400;      // pixels (0.016 square units): smaller parts are detail
    double thinRadius = 4.8;     // pixels: parts narrower than twice this are thin (an outline
                                 // 4.8 px wide, half on each side, would leave under half of them)
    double minThickShare = 0.5;  // a part mostly thin (text, spokes, hairlines) is detail
    // A thin stretch of a brushed part this long is detail too: rays and spikes, which outlined
    // all round would read as black. Shorter ones (a star's points) stay brushed.
    double maxThinExtent = 24;   // pixels (0.15 units), the diagonal of the stretch's box
    // A part whose edge runs mostly along thin stretches (a sun with its rays, a spiky star) is
    // detail as a whole: its outline would be all teeth.
    double maxThinEdgeShare = 0.4;
    double minMatchShare = 0.9;  // a part whose pixels mostly stray from its colour (shading) is detail
    double matchDistance = 30;   // RGB distance at which a pixel still shows its palette colour
};

struct RegionSplit {
    // Brushable regions only, largest first; every pixel has one. Detail pixels take the region
    // around them, so the colours tile the whole flag and the detail lies on top.
    LabelMap labels;
    Mask detail;  // whole parts the brush cannot do
    Mask thin;    // pixels of brushable regions too narrow to carry an outline over them
};

RegionSplit SplitRegions(const Image& source, const LabelMap& quantized, const RegionParams& params);

// Pixels of each region narrower than 2 x radius, the image's edge not counting as a boundary.
Mask ThinParts(const LabelMap& labels, double radius);

}  // namespace content
