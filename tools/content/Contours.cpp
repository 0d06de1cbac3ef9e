#include "content/Contours.h"

#include <algorithm>

namespace content {

namespace {

// Edge grid: horizontal edge (x,y)-(x+1,y) and vertical edge (x,y)-(x,y+1) at pixel corners.
struct CrackGraph {
    int w, h;  // pixels; corners are (w+1) x (h+1)
    std::vector<uint8_t> hEdge, vEdge;

    bool H(int x, int y) const { return x >= 0 && x < w && y >= 0 && y <= h && hEdge[size_t(y) * w + x]; }
    bool V(int x, int y) const { return x >= 0 && x <= w && y >= 0 && y < h && vEdge[size_t(y) * (w + 1) + x]; }
    int Degree(int x, int y) const { return H(x, y) + H(x - 1, y) + V(x, y) + V(x, y - 1); }
};

// Takes one unused edge out of corner (x,y); returns false if none is left.
bool StepFrom(CrackGraph& g, std::vector<uint8_t>& usedH, std::vector<uint8_t>& usedV, int& x, int& y) {
    auto freeH = [&](int ex, int ey) { return g.H(ex, ey) && !usedH[size_t(ey) * g.w + ex]; };
    auto freeV = [&](int ex, int ey) { return g.V(ex, ey) && !usedV[size_t(ey) * (g.w + 1) + ex]; };
    if (freeH(x, y)) { usedH[size_t(y) * g.w + x] = 1; ++x; return true; }
    if (freeV(x, y)) { usedV[size_t(y) * (g.w + 1) + x] = 1; ++y; return true; }
    if (freeH(x - 1, y)) { usedH[size_t(y) * g.w + x - 1] = 1; --x; return true; }
    if (freeV(x, y - 1)) { usedV[size_t(y - 1) * (g.w + 1) + x] = 1; --y; return true; }
    return false;
}

void SimplifyRange(const Polyline& p, size_t a, size_t b, double tol, std::vector<uint8_t>& keep) {
    if (b <= a + 1) return;
    double far = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
        double d = DistanceToSegment(p[i], p[a], p[b]);
        if (d > far) far = d, at = i;
    }
    if (far <= tol) return;
    keep[at] = 1;
    SimplifyRange(p, a, at, tol, keep);
    SimplifyRange(p, at, b, tol, keep);
}

}  // namespace

std::vector<Polyline> TraceBoundaries(const LabelMap& m) {
    CrackGraph g{m.width, m.height, std::vector<uint8_t>(size_t(m.width) * (m.height + 1), 0),
                 std::vector<uint8_t>(size_t(m.width + 1) * m.height, 0)};
    for (int y = 1; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.At(x, y - 1) != m.At(x, y)) g.hEdge[size_t(y) * m.width + x] = 1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 1; x < m.width; ++x)
            if (m.At(x - 1, y) != m.At(x, y)) g.vEdge[size_t(y) * (m.width + 1) + x] = 1;

    std::vector<uint8_t> usedH(g.hEdge.size(), 0), usedV(g.vEdge.size(), 0);
    std::vector<Polyline> chains;
    auto walk = [&](int x, int y) {
        Polyline chain{{double(x), double(y)}};
        int cx = x, cy = y;
        while (StepFrom(g, usedH, usedV, cx, cy)) {
            chain.push_back({double(cx), double(cy)});
            if (g.Degree(cx, cy) != 2) break;  // junction or end: the chain stops here
            if (cx == x && cy == y) break;     // closed loop
        }
        if (chain.size() > 1) chains.push_back(std::move(chain));
    };
    // Open chains first, from every end and junction, then the loops that are left.
    for (int y = 0; y <= m.height; ++y)
        for (int x = 0; x <= m.width; ++x) {
            int d = g.Degree(x, y);
            if (d == 0 || d == 2) continue;
            for (int k = 0; k < d; ++k) walk(x, y);
        }
    for (int y = 0; y <= m.height; ++y)
        for (int x = 0; x <= m.width; ++x)
            if (g.Degree(x, y) == 2) walk(x, y);
    return chains;
}

Polyline SmoothPolyline(const Polyline& line, int radius, int passes) {
    if (line.size() < 3 || radius <= 0) return line;
    const bool closed = line.front() == line.back();
    Polyline p = line;
    if (closed) p.pop_back();
    const int n = int(p.size());
    for (int pass = 0; pass < passes; ++pass) {
        Polyline next = p;
        for (int i = 0; i < n; ++i) {
            if (!closed && (i == 0 || i == n - 1)) continue;
            // Open chains shrink the window near their ends, so the ends never pull inward.
            int r = closed ? radius : std::min({radius, i, n - 1 - i});
            Vec2 sum{0, 0};
            for (int k = -r; k <= r; ++k) sum = sum + p[size_t(((i + k) % n + n) % n)];
            next[size_t(i)] = sum * (1.0 / (2 * r + 1));
        }
        p = std::move(next);
    }
    if (closed) p.push_back(p.front());
    return p;
}

Polyline SimplifyPolyline(const Polyline& p, double tol) {
    if (p.size() <= 2) return p;
    bool closed = p.front() == p.back();
    std::vector<uint8_t> keep(p.size(), 0);
    keep.front() = keep.back() = 1;
    if (closed) {
        // Split the loop at its point farthest from the start, then simplify both halves.
        size_t far = 0;
        double farD = -1;
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            double d = Distance(p[i], p[0]);
            if (d > farD) farD = d, far = i;
        }
        keep[far] = 1;
        SimplifyRange(p, 0, far, tol, keep);
        SimplifyRange(p, far, p.size() - 1, tol, keep);
    } else {
        SimplifyRange(p, 0, p.size() - 1, tol, keep);
    }
    Polyline out;
    for (size_t i = 0; i < p.size(); ++i)
        if (keep[i]) out.push_back(p[i]);
    if (closed && out.size() < 4) {
        // A loop simplified to a line: keep a triangle so it still encloses its region.
        size_t a = size_t(std::find(p.begin() + 1, p.end(), out[1]) - p.begin()), b = 1;
        double best = -1;
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            double d = DistanceToSegment(p[i], p[0], p[a]);
            if (i != a && d > best) best = d, b = i;
        }
        if (b < a) std::swap(a, b);
        out = {p[0], p[a], p[b], p[0]};
    }
    return out;
}

}  // namespace content
