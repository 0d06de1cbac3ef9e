#pragma once
// Plain 2D geometry shared by the cutter, the sweep and the map.
#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

struct Vec2 {
    double x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline double Distance(Vec2 a, Vec2 b) { return Length(a - b); }

// Distance from p to the segment a-b.
inline double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double len2 = Dot(ab, ab);
    double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return Distance(p, a + ab * t);
}

using Polyline = std::vector<Vec2>;

inline double PolylineLength(const Polyline& p) {
    double len = 0;
    for (size_t i = 1; i < p.size(); ++i) len += Distance(p[i - 1], p[i]);
    return len;
}

}  // namespace content
