/*
 * Plans one continuous brush route over a mask and measures how much of the mask a route paints.
 * SweepRegion separates the mask into connected parts, has SweepPart lay a back-and-forth path
 * over each along rows and along columns, keeps the shorter and chains the parts by nearest end.
 * PaintPath turns a route back into pixels and Coverage compares these with the region; the
 * planning itself does not check coverage. Points are in pixel units, with pixel centres at + 0.5.
 */
#include "content/Sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

namespace {

struct Part {
    // Both the value of its pixels in comp and its index in the list of parts.
    int id;
    int x0, y0, x1, y1;  // bounding box, inclusive
    Polyline path;
};

// Passes along rows (or columns when `columns`), over the pixels of part `id` only.
Polyline SweepPart(const std::vector<int>& comp, int w, const Part& part, double brush, double ratio, bool columns) {
    int a0 = columns ? part.x0 : part.y0, a1 = columns ? part.x1 : part.y1;  // across the passes
    int b0 = columns ? part.y0 : part.x0, b1 = columns ? part.y1 : part.x1;  // along a pass
    double extent = a1 - a0 + 1;
    // Rounding up keeps the spacing of passes at or below brush * ratio, which must be positive.
    // An extent of 50 with brush 20 and ratio 0.8 gives 50 / 16, so 4 bands of 12.5.
    int bands = std::max(1, int(std::ceil(extent / (brush * ratio))));
    double step = extent / bands;
    std::vector<int> lo(bands, std::numeric_limits<int>::max()), hi(bands, -1);
    for (int a = a0; a <= a1; ++a) {
        // Sorted by pixel centre; the clamp keeps rounding from pushing the last line past the
        // final band.
        int band = std::min(bands - 1, int((a + 0.5 - a0) / step));
        for (int b = b0; b <= b1; ++b) {
            int x = columns ? a : b, y = columns ? b : a;
            // The box may also hold pixels of other parts.
            if (comp[size_t(y) * w + x] != part.id) continue;
            lo[band] = std::min(lo[band], b);
            hi[band] = std::max(hi[band], b);
        }
    }
    Polyline path;
    bool forward = true;
    auto add = [&](double along, double across) {
        Vec2 p = columns ? Vec2{across, along} : Vec2{along, across};
        if (path.empty() || !(path.back() == p)) path.push_back(p);
    };
    for (int k = 0; k < bands; ++k) {
        // Happens only with bands narrower than a pixel, since a connected part has a pixel in
        // every row and column of its box.
        if (hi[k] < 0) continue;
        double across = a0 + (k + 0.5) * step;
        // A pass runs between the outermost pixels of its band, straight across gaps and holes in
        // between.
        double s = lo[k] + 0.5, e = hi[k] + 0.5;
        // Every other pass is reversed, so the link to the next one is short.
        if (!forward) std::swap(s, e);
        add(s, across);
        add(e, across);
        forward = !forward;
    }
    return path;
}

}  // namespace

// Diagonal neighbours count as connected here. An empty region gives an empty route.
Polyline SweepRegion(const Mask& region, double brush, double ratio) {
    const int w = region.width, h = region.height;
    std::vector<int> comp(size_t(w) * h, -1);
    std::vector<Part> parts;
    std::vector<int> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t s = size_t(y) * w + x;
            if (!region.bits[s] || comp[s] >= 0) continue;
            Part part{int(parts.size()), x, y, x, y, {}};
            comp[s] = part.id;
            stack.assign(1, int(s));
            while (!stack.empty()) {
                int i = stack.back();
                stack.pop_back();
                int px = i % w, py = i / w;
                part.x0 = std::min(part.x0, px), part.x1 = std::max(part.x1, px);
                part.y0 = std::min(part.y0, py), part.y1 = std::max(part.y1, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        size_t j = size_t(ny) * w + nx;
                        if (region.bits[j] && comp[j] < 0) comp[j] = part.id, stack.push_back(int(j));
                    }
            }
            parts.push_back(part);
        }
    for (Part& part : parts) {
        Polyline rows = SweepPart(comp, w, part, brush, ratio, false);
        Polyline cols = SweepPart(comp, w, part, brush, ratio, true);
        // On equal length the rows win.
        part.path = PolylineLength(cols) < PolylineLength(rows) ? std::move(cols) : std::move(rows);
    }

    // Nearest next part, entered from whichever end of its route is closer.
    Polyline out;
    std::vector<uint8_t> done(parts.size(), 0);
    for (size_t n = 0; n < parts.size(); ++n) {
        size_t best = 0;
        bool reverse = false;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (done[i]) continue;
            // Also needed because an empty route has no last point to measure from.
            if (out.empty()) { best = i; break; }  // parts are found top-left first
            double df = Distance(out.back(), parts[i].path.front()), dr = Distance(out.back(), parts[i].path.back());
            if (df < bestD) bestD = df, best = i, reverse = false;
            if (dr < bestD) bestD = dr, best = i, reverse = true;
        }
        done[best] = 1;
        Polyline& p = parts[best].path;
        if (reverse) std::reverse(p.begin(), p.end());
        // The jump from one part to the next becomes an ordinary segment of the route, so
        // PaintPath paints it too.
        for (const Vec2& v : p)
            if (out.empty() || !(out.back() == v)) out.push_back(v);
    }
    return out;
}

Mask PaintPath(const Polyline& path, double brush, int w, int h) {
    Mask painted(w, h);
    double r = brush / 2;
    auto capsule = [&](Vec2 a, Vec2 b) {
        int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - r))), x1 = std::min(w - 1, int(std::ceil(std::max(a.x, b.x) + r)));
        int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - r))), y1 = std::min(h - 1, int(std::ceil(std::max(a.y, b.y) + r)));
        // A pixel is painted when its centre lies within the radius. A brush of 4 at (10.5, 10.5)
        // paints columns 8 to 12 of row 10.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (DistanceToSegment({x + 0.5, y + 0.5}, a, b) <= r) painted.Set(x, y);
    };
    // A lone point has no segment for the loop below, so it is painted as a round dab.
    if (path.size() == 1) capsule(path[0], path[0]);
    for (size_t i = 1; i < path.size(); ++i) capsule(path[i - 1], path[i]);
    return painted;
}

// Both masks must have the same size. Paint outside the region is ignored, and an empty region
// counts as fully covered, which avoids 0 / 0.
double Coverage(const Mask& region, const Mask& painted) {
    size_t total = 0, hit = 0;
    for (size_t i = 0; i < region.bits.size(); ++i)
        if (region.bits[i]) ++total, hit += painted.bits[i] ? 1 : 0;
    return total == 0 ? 1.0 : double(hit) / double(total);
}

}  // namespace content
