#pragma once
// Shapes of a filled image in the unit square (0..1 on both axes, y up): the caller maps them onto
// the drawn rect and the sprite's texture rect.
#include <vector>

#include "engine/core/Math.h"

namespace detail {
// Horizontal (origin 0 left, 1 right) or vertical (0 bottom, 1 top): the kept part as a rect
// polygon, lower-left first, counter-clockwise. Empty when amount <= 0.
std::vector<Vector2> LinearFill(bool horizontal, int origin, float amount);
// Radial 360 around the centre, starting at origin 0 bottom, 1 right, 2 top, 3 left: a fan whose
// first point is the centre. Angles are even in the unit square, so a quarter reaches a corner of
// any rect. Empty when amount <= 0.
std::vector<Vector2> RadialFill(int origin, float amount, bool clockwise);
}  // namespace detail
