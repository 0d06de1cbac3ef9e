/*
 * Computes the outline that remains visible of a partly filled image, as points that a triangle
 * fan can draw. Linear fills shorten one axis of the square; radial fills sweep an angle and walk
 * the square's edge, adding the corners they pass.
 */
#include "engine/ui/detail/FillGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace detail {

std::vector<Vector2> LinearFill(bool horizontal, int origin, float amount) {
    float a = Mathf::Clamp01(amount);
    if (a <= 0) return {};
    // Origin 1 keeps the far end: amount 0.25 gives 0.75 to 1, while other origins give 0 to 0.25.
    float lo = origin == 1 ? 1 - a : 0, hi = origin == 1 ? 1 : a;
    if (horizontal) return {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}};
    return {{0, lo}, {1, lo}, {1, hi}, {0, hi}};
}

namespace {
Vector2 Boundary(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(r), std::sin(r)};
    // Scales the direction until its larger component is 0.5, which lands on the square's edge: 45
    // degrees gives (1, 1).
    float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vector2(0.5f) + d * t;
}
float Wrap(float deg) {
    // fmod keeps the sign of its input, so -45 stays -45 here and becomes 315 below.
    float r = std::fmod(deg, 360.0f);
    return r < 0 ? r + 360.0f : r;
}
}  // namespace

std::vector<Vector2> RadialFill(int origin, float amount, bool clockwise) {
    float a = Mathf::Clamp01(amount);
    if (a <= 0) return {};
    static constexpr float kStart[4] = {270, 0, 90, 180};
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = 360.0f * a;
    float dir = clockwise ? -1.0f : 1.0f;
    std::vector<std::pair<float, Vector2>> along;  // distance along the sweep, point
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float off = Wrap(dir * (corner - start));
        // The bounds are strict because both end points are added separately; a sweep ending
        // exactly on a corner would otherwise list it twice.
        if (off > 0 && off < sweep) along.push_back({off, Boundary(corner)});
    }
    std::sort(along.begin(), along.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<Vector2> fan{{0.5f, 0.5f}, Boundary(start)};
    for (auto& [off, p] : along) fan.push_back(p);
    // Origin 0, amount 0.25, clockwise: from 270 degrees to 180, giving (0.5, 0), the corner (0,
    // 0), then (0, 0.5).
    fan.push_back(Boundary(start + dir * sweep));
    return fan;
}

}  // namespace detail
