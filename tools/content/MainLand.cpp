/*
 * Reduces a country's outline to the box that stands for its main land. Rings with at least three
 * points get a box and an area; the ring of largest area becomes the anchor, and boxes near it
 * widen the result. The helpers are pure functions, so calls share no state.
 */
#include "content/MainLand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {
struct Box {
    Vec2 min, max;
};

// Shoelace sum, twice the signed area; the absolute value makes the winding direction irrelevant.
double Area(const Polyline& ring) {
    double twice = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vec2 &a = ring[i], &b = ring[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

Box BoundsOf(const Polyline& ring) {
    Box b{ring.front(), ring.front()};
    for (const Vec2& p : ring) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Gap between two boxes (0 when they touch or overlap).
double Gap(const Box& a, const Box& b) {
    // At most one difference per axis is positive: x ranges 0 to 2 and 5 to 6 give 3.
    double dx = std::max({0.0, b.min.x - a.max.x, a.min.x - b.max.x});
    double dy = std::max({0.0, b.min.y - a.max.y, a.min.y - b.max.y});
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

MainLand MainLandOf(const MapShape& shape) {
    std::vector<Box> boxes;
    std::vector<double> areas;
    for (const Polyline& ring : shape.rings) {
        if (ring.size() < 3) continue;
        boxes.push_back(BoundsOf(ring));
        areas.push_back(Area(ring));
    }
    // Guards the index below, which needs at least one box.
    if (boxes.empty()) return {shape.min, shape.max};
    size_t largest = std::max_element(areas.begin(), areas.end()) - areas.begin();
    // Measured from the largest piece alone, so a chain of small islands cannot lead the frame
    // away from it.
    const Box main = boxes[largest];
    const double reach = MAIN_LAND_REACH * Length(main.max - main.min);
    Box frame = main;
    for (const Box& b : boxes) {
        if (Gap(main, b) > reach) continue;
        frame.min = {std::min(frame.min.x, b.min.x), std::min(frame.min.y, b.min.y)};
        frame.max = {std::max(frame.max.x, b.max.x), std::max(frame.max.y, b.max.y)};
    }
    return {frame.min, frame.max};
}

}  // namespace content
