#include "content/Decoys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {

struct Hsl {
    double h, s, l;  // h in degrees, s and l in 0..1
};

Hsl ToHsl(const Rgb& c) {
    double r = c[0] / 255.0, g = c[1] / 255.0, b = c[2] / 255.0;
    double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    Hsl out{0, 0, (hi + lo) / 2};
    if (d < 1e-9) return out;
    out.s = d / (1 - std::abs(2 * out.l - 1));
    if (hi == r) out.h = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (hi == g) out.h = 60 * ((b - r) / d + 2);
    else out.h = 60 * ((r - g) / d + 4);
    return out;
}

Rgb ToRgb(Hsl c) {
    c.h = std::fmod(c.h + 360, 360.0);
    c.s = std::clamp(c.s, 0.0, 1.0), c.l = std::clamp(c.l, 0.0, 1.0);
    double chroma = (1 - std::abs(2 * c.l - 1)) * c.s, x = chroma * (1 - std::abs(std::fmod(c.h / 60, 2.0) - 1)), m = c.l - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (int(c.h / 60) % 6) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    auto to8 = [](double v) { return uint8_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return {to8(r + m), to8(g + m), to8(b + m)};
}

int Chroma(const Rgb& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// FNV-1a: a small stable hash, so places do not change between builds or machines.
uint32_t Hash(const std::string& s, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

}  // namespace

int DecoyCount(int position, int realColors, const DecoyParams& p) {
    int n = 0;
    for (const DecoyParams::Step& s : p.steps)
        if (position >= s.from) n = s.decoys;
    return std::clamp(p.maxColors - realColors, 0, n);
}

std::vector<Rgb> MakeDecoys(const std::vector<Rgb>& real, int count, const DecoyParams& p) {
    // Decoys imitate the real colours that have a hue (a second red fools more than a grey next
    // to white), the most colourful first; white, black and greys only on flags of nothing else.
    constexpr int COLOURFUL = 60;
    std::vector<Rgb> bases;
    for (const Rgb& c : real)
        if (Chroma(c) >= COLOURFUL) bases.push_back(c);
    if (bases.empty()) bases = real;
    std::stable_sort(bases.begin(), bases.end(), [](const Rgb& a, const Rgb& b) { return Chroma(a) > Chroma(b); });
    std::vector<Rgb> palette = real, out;
    for (int d = 0; d < count && !bases.empty(); ++d) {
        bool found = false;
        for (size_t k = 0; k < bases.size() && !found; ++k) {
            const Rgb& base = bases[(size_t(d) + k) % bases.size()];
            const Hsl hsl = ToHsl(base);
            // Lighter and darker shades of the base, then neighbouring hues: the least change of
            // hue, then the nearest that still stands apart from every palette colour.
            Rgb best{};
            double bestHue = 1e9, bestD = 1e9;
            for (double dh : {0.0, 8.0, -8.0, 16.0, -16.0, 24.0, -24.0})
                for (double dl : {0.08, -0.08, 0.12, -0.12, 0.16, -0.16, 0.2, -0.2, 0.25, -0.25, 0.3, -0.3})
                    for (double ds : {0.0, -0.2, 0.15, -0.4}) {
                        Rgb c = ToRgb({hsl.h + dh, hsl.s + ds, hsl.l + dl});
                        double dBase = ColorDistance(c, base);
                        if (dBase < p.minDistance || dBase > p.maxDistance) continue;
                        if (std::abs(dh) > bestHue || (std::abs(dh) == bestHue && dBase >= bestD)) continue;
                        bool apart = std::all_of(palette.begin(), palette.end(), [&](const Rgb& o) { return ColorDistance(c, o) >= p.minDistance; });
                        if (apart) best = c, bestHue = std::abs(dh), bestD = dBase;
                    }
            if (bestD < 1e9) {
                palette.push_back(best);
                out.push_back(best);
                found = true;
            }
        }
        if (!found) break;
    }
    return out;
}

std::vector<Rgb> PaletteWithDecoys(const std::vector<Rgb>& real, const std::vector<Rgb>& decoys, const std::string& key) {
    std::vector<Rgb> out = real;
    for (size_t d = 0; d < decoys.size(); ++d) {
        size_t at = Hash(key, uint32_t(d)) % (out.size() + 1);
        out.insert(out.begin() + long(at), decoys[d]);
    }
    return out;
}

}  // namespace content
