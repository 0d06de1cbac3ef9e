#include "content/Morphology.h"

#include <cmath>
#include <limits>

namespace content {

namespace {

constexpr float FAR = 1e20f;

// Squared distance transform of one row or column (Felzenszwalb and Huttenlocher): the lower
// envelope of the parabolas rooted at each sample.
void Transform1D(const float* f, int n, float* d, int* v, float* z) {
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    auto meet = [&](int q, int p) { return ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * float(q - p)); };
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<float>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < float(q)) ++k;
        const float dq = float(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

}  // namespace

std::vector<float> DistanceTo(const Mask& set) {
    const int w = set.width, h = set.height, n = std::max(w, h);
    std::vector<float> g(size_t(w) * h);
    for (size_t i = 0; i < g.size(); ++i) g[i] = set.bits[i] ? 0.0f : FAR;
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = g[size_t(y) * w + x];
        Transform1D(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) g[size_t(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        Transform1D(&g[size_t(y) * w], w, d.data(), v.data(), z.data());
        for (int x = 0; x < w; ++x) g[size_t(y) * w + x] = d[x] >= FAR / 2 ? FAR : std::sqrt(d[x]);
    }
    return g;
}

Mask Dilate(const Mask& m, double radius) {
    const int w = m.width, h = m.height;
    if (radius <= 8) {
        // Small reach: stamp a disk at each edge pixel of the mask (its inside is covered already),
        // far cheaper than a distance transform on the sparse masks this is used for.
        std::vector<std::pair<int, int>> disk;
        const int r = int(std::floor(radius));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= radius * radius) disk.push_back({dx, dy});
        Mask out = m;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!m.Get(x, y)) continue;
                bool edge = x == 0 || y == 0 || x + 1 == w || y + 1 == h || !m.Get(x - 1, y) || !m.Get(x + 1, y) || !m.Get(x, y - 1) ||
                            !m.Get(x, y + 1);
                if (!edge) continue;
                for (auto [dx, dy] : disk) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) out.bits[size_t(ny) * w + nx] = 1;
                }
            }
        return out;
    }
    std::vector<float> d = DistanceTo(m);
    Mask out(m.width, m.height);
    for (size_t i = 0; i < d.size(); ++i) out.bits[i] = d[i] <= radius ? 1 : 0;
    return out;
}

Mask Opening(const Mask& m, const std::vector<float>& distanceInside, double radius) {
    // Centres of the disks that fit (a pixel centre half a pixel inside the edge is on it), then
    // the disks around them.
    const double reach = radius + 0.5;
    Mask centres(m.width, m.height);
    for (size_t i = 0; i < distanceInside.size(); ++i) centres.bits[i] = m.bits[i] && distanceInside[i] >= reach ? 1 : 0;
    Mask out = Dilate(centres, reach);
    for (size_t i = 0; i < out.bits.size(); ++i) out.bits[i] &= m.bits[i];
    return out;
}

Mask Complement(const Mask& m) {
    Mask out(m.width, m.height);
    for (size_t i = 0; i < m.bits.size(); ++i) out.bits[i] = m.bits[i] ? 0 : 1;
    return out;
}

Mask Union(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < b.bits.size(); ++i) out.bits[i] |= b.bits[i];
    return out;
}

}  // namespace content
