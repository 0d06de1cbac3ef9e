#pragma once
// Distances and shape operations on pixel masks: how thick a part is, what lies near what.
#include <vector>

#include "content/Raster.h"

namespace content {

// Euclidean distance from every pixel centre to the nearest pixel of `set` (0 on the set itself,
// a large value everywhere when the set is empty). Exact, linear time.
std::vector<float> DistanceTo(const Mask& set);

// Pixels within `radius` of the mask.
Mask Dilate(const Mask& m, double radius);

// The union of all disks of `radius` that fit inside the mask: what is left once parts thinner
// than 2 x radius are taken away. `distanceInside` is the distance to the nearest pixel outside
// the mask (pixel centre to pixel centre), as DistanceTo(complement) gives it.
Mask Opening(const Mask& m, const std::vector<float>& distanceInside, double radius);

Mask Complement(const Mask& m);
Mask Union(const Mask& a, const Mask& b);

}  // namespace content
