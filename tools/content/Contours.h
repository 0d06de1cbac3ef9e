#pragma once
// Line art: the boundaries between a flag's colour regions, traced and simplified.
#include <vector>

#include "content/Geometry.h"
#include "content/Palette.h"

namespace content {

// The cracks between pixels of different labels, linked into chains at pixel corners
// (coordinates in pixels, (0,0) the top-left corner of the picture). A chain ends where three or
// more regions meet or at the picture's edge; a closed chain repeats its first point at the end.
// The picture's own border is not included.
std::vector<Polyline> TraceBoundaries(const LabelMap& labels);

// Evens out the pixel staircase of a traced chain: each point moves to the average of its
// neighbours within `radius` points, `passes` times. Ends of open chains stay put (they meet other
// chains there); closed chains wrap around.
Polyline SmoothPolyline(const Polyline& line, int radius, int passes);

// Douglas-Peucker: drops points closer than `tolerance` to the simplified line. Keeps both ends,
// and keeps a closed chain closed (at least a triangle).
Polyline SimplifyPolyline(const Polyline& line, double tolerance);

}  // namespace content
