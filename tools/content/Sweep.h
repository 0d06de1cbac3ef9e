#pragma once
// Colour paths: a pen route that covers a region with a round brush, and the brush simulation
// that proves it.
#include "content/Geometry.h"
#include "content/Raster.h"

namespace content {

// Back-and-forth passes, one per band of `spacingRatio` x brush width, each running from the
// first to the last pixel of its band. Every region pixel lies within half a brush width of a pass,
// so the strokes cover the region; outside it they are clipped away by the element's mask. Each
// separate part of the region is swept on its own, in whichever direction is shorter, parts in
// nearest-next order. Points are in pixels, (0,0) the top-left corner.
Polyline SweepRegion(const Mask& region, double brushWidthPx, double spacingRatio = 0.85);

// The pixels whose centres lie within half a brush width of the pen's route (straight segments
// between consecutive points), as the game's round brush paints them.
Mask PaintPath(const Polyline& path, double brushWidthPx, int width, int height);

// Share of the region's pixels that are painted; 1 for an empty region.
double Coverage(const Mask& region, const Mask& painted);

}  // namespace content
