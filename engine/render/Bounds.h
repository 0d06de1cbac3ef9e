/*
 * Stores a centre and half sizes, and derives the corners and the full size from them on demand.
 */
#pragma once
// Axis-aligned box in world units.
#include <algorithm>

#include "engine/core/Math.h"

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Grows the box just enough to contain p. A default box is the single point at the origin, so
    // the origin stays inside.
    void Encapsulate(Vector3 p) {
        Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = FromMinMax(lo, hi);
    }
};
