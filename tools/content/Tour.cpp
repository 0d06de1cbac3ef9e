/*
 * Puts countries into an open walk that begins at a given one and keeps its hops short. PlanTour
 * prices each pair of outlines once in a symmetric table, builds a first route by going to the
 * cheapest unvisited country, then rearranges stretches until no tried move shortens it. Outlines,
 * as made by OutlineOf, must stand in the same order as the keys, because the two lists are
 * matched by index.
 */
#include "content/Tour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

namespace {

// Length of the straight line between two axis-aligned boxes, 0 when they overlap or touch. With x
// ranges 0..10 and 13..20 and y ranges 0..5 and 9..12, dx is 3 and dy is 4, so the gap is 5.
double BoxGap(Vec2 amin, Vec2 amax, Vec2 bmin, Vec2 bmax) {
    double dx = std::max({0.0, amin.x - bmax.x, bmin.x - amax.x}), dy = std::max({0.0, amin.y - bmax.y, bmin.y - amax.y});
    return std::sqrt(dx * dx + dy * dy);
}

// Shoelace sum; the sign tells which way the ring runs, so OutlineOf takes the absolute value. An
// empty ring gives 0 because the loop body is not entered.
double RingArea(const Polyline& r) {
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += r[j].x * r[i].y - r[i].x * r[j].y;
    return a / 2;
}

}  // namespace

MapOutline OutlineOf(const MapShape& shape) {
    MapOutline o;
    o.min = shape.min, o.max = shape.max;
    // Starts below zero so that a ring of zero area can still supply a centre.
    double largest = -1;
    for (const Polyline& r : shape.rings) {
        for (const Vec2& v : r) o.points.push_back(v);
        double a = std::abs(RingArea(r));
        if (a <= largest || r.empty()) continue;
        largest = a;
        Vec2 sum{0, 0};
        for (const Vec2& v : r) sum = sum + v;
        // The centre is the mean of the ring's points, not its area centroid, so it leans towards
        // finely drawn stretches of coast.
        o.centre = sum * (1.0 / double(r.size()));
    }
    return o;
}

double OutlineGap(const MapOutline& a, const MapOutline& b) {
    double best = std::numeric_limits<double>::max();
    if (a.points.empty() || b.points.empty()) return best;
    for (const Vec2& p : a.points) {
        // The distance from p to b's box can't exceed the distance to a point inside it, so p is
        // skipped when even the box is no nearer than the best found.
        if (BoxGap(p, p, b.min, b.max) >= best) continue;
        for (const Vec2& q : b.points) {
            double dx = p.x - q.x, dy = p.y - q.y, d = dx * dx + dy * dy;
            if (d < best * best) best = std::sqrt(d);
        }
    }
    return best;
}

std::vector<std::string> PlanTour(const std::vector<std::string>& keys, const std::vector<MapOutline>& outlines, const std::string& start) {
    const size_t n = keys.size();
    if (n == 0) return {};
    // Hop cost: the gap first (a neighbour costs nothing), then a little of the way between
    // centres, so routes among neighbours still go straight on. Far countries are never
    // neighbours, so their boxes' gap is near enough.
    constexpr double NEAR = 80, CENTRE_SHARE = 0.05;
    std::vector<double> cost(n * n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const MapOutline &a = outlines[i], &b = outlines[j];
            double gap = BoxGap(a.min, a.max, b.min, b.max);
            if (gap < NEAR) gap = OutlineGap(a, b);
            // Outlines that touch, with centres 40 apart, cost 0 + 0.05 * 40 = 2; a gap of 3 with
            // centres 20 apart costs 3 + 1 = 4.
            cost[i * n + j] = cost[j * n + i] = gap + CENTRE_SHARE * Distance(a.centre, b.centre);
        }
    auto c = [&](size_t i, size_t j) { return cost[i * n + j]; };

    size_t first = size_t(std::find(keys.begin(), keys.end(), start) - keys.begin());
    // A start that is not among the keys falls back to the first key.
    if (first == n) first = 0;
    std::vector<size_t> route{first};
    std::vector<uint8_t> used(n, 0);
    used[first] = 1;
    while (route.size() < n) {
        size_t best = n;
        for (size_t j = 0; j < n; ++j)
            if (!used[j] && (best == n || c(route.back(), j) < c(route.back(), best))) best = j;
        used[best] = 1;
        route.push_back(best);
    }

    // Shorten: turn a stretch round (2-opt), or move a stretch of up to three elsewhere (or-opt),
    // the start staying in place. The route is open: its last hop leads nowhere.
    auto hop = [&](size_t a, size_t b) { return b >= route.size() ? 0.0 : c(route[a], route[b]); };
    for (bool better = true; better;) {
        better = false;
        for (size_t i = 1; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                // Reversing route[i..j] changes just the two hops at its ends, since a hop costs
                // the same both ways.
                double before = hop(i - 1, i) + hop(j, j + 1);
                double after = c(route[i - 1], route[j]) + (j + 1 < n ? c(route[i], route[j + 1]) : 0.0);
                // The small margin keeps rounding noise from counting as a gain, which could make
                // the outer loop swap the same stretches for ever.
                if (after < before - 1e-9) {
                    std::reverse(route.begin() + long(i), route.begin() + long(j) + 1);
                    better = true;
                }
            }
        for (size_t len = 1; len <= 3; ++len)
            for (size_t i = 1; i + len <= n; ++i) {
                const size_t j = i + len - 1;  // the stretch is route[i..j]
                // What taking the stretch out saves: in A B C, lifting B frees A-B and B-C but
                // adds A-C. At the end of the route nothing needs closing.
                double removed = hop(i - 1, i) + hop(j, j + 1) - (j + 1 < n ? c(route[i - 1], route[j + 1]) : 0.0);
                std::vector<size_t> rest(route.begin(), route.begin() + long(i));
                rest.insert(rest.end(), route.begin() + long(j) + 1, route.end());
                std::vector<size_t> piece(route.begin() + long(i), route.begin() + long(j) + 1);
                double bestGain = 1e-9;
                size_t bestAt = 0;
                bool bestReversed = false;
                // rest[0] is the start, and pieces go in after an element, so the start can't be
                // displaced.
                for (size_t k = 0; k < rest.size(); ++k) {  // insert after rest[k]
                    const bool last = k + 1 == rest.size();
                    for (int rev = 0; rev < 2; ++rev) {
                        size_t head = rev ? piece.back() : piece.front(), tail = rev ? piece.front() : piece.back();
                        double added = c(rest[k], head) + (last ? 0.0 : c(tail, rest[k + 1]) - c(rest[k], rest[k + 1]));
                        if (removed - added > bestGain) bestGain = removed - added, bestAt = k, bestReversed = rev;
                    }
                }
                if (bestGain > 1e-9) {
                    if (bestReversed) std::reverse(piece.begin(), piece.end());
                    rest.insert(rest.begin() + long(bestAt) + 1, piece.begin(), piece.end());
                    route = std::move(rest);
                    better = true;
                }
            }
    }
    std::vector<std::string> out;
    for (size_t i : route) out.push_back(keys[i]);
    return out;
}

}  // namespace content
