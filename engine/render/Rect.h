/*
 * Float and integer rectangles kept as a minimum corner plus a size, with the maximum edges worked
 * out on demand, so changing x or y moves the whole rectangle.
 */
#pragma once
// Axis-aligned rectangle: x, y is the minimum corner (bottom-left in screen and texture pixels).
#include "engine/core/Math.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Half-open: {0, 0, 10, 10} holds (0, 0) but not (10, 5), so neighbours sharing an edge do not
    // both claim its points.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rectangles that merely touch do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Integer pixel rectangle (viewports, scissor clips).
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};
