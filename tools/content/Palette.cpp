/*
 * Turns the pixels of a flag picture into labels that index a short palette. QuantizeFlag drives
 * it: frequent exact colours become seeds, each pixel takes its nearest seed, and pixels that are
 * far from every seed or too thin are blanked and regrown from their neighbours. Small regions are
 * then absorbed, and only after that are the labels renumbered by area, because merging changes
 * the areas. The steps share one label array and have to run in this order. Alpha is never read.
 */
#include "content/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace content {

// Straight-line distance over the 0 to 255 channels, so black to white is about 441.7. Red
// (255,0,0) and (255,60,0) are exactly 60 apart.
double ColorDistance(const Rgb& a, const Rgb& b) {
    double dr = double(a[0]) - b[0], dg = double(a[1]) - b[1], db = double(a[2]) - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
}

namespace {

// Marks a pixel with no label yet. It shares a byte with real labels, so the palette has to stay
// below 256 entries for index 255 to remain free.
constexpr uint8_t UNSET = 0xFF;

Rgb PixelRgb(const Image& img, size_t i) { return {img.rgba[i * 4], img.rgba[i * 4 + 1], img.rgba[i * 4 + 2]}; }

// Dominant exact colours, most frequent first; blends at edges are each too rare to qualify.
std::vector<Rgb> PickSeeds(const Image& img, const PaletteParams& p) {
    std::unordered_map<uint32_t, int> hist;
    size_t n = size_t(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        Rgb c = PixelRgb(img, i);
        ++hist[(uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]];
    }
    std::vector<std::pair<int, uint32_t>> byCount;
    byCount.reserve(hist.size());
    for (auto [c, k] : hist) byCount.push_back({k, c});
    // Equal counts fall back to the packed colour value, so the result doesn't depend on the hash
    // map's iteration order.
    std::sort(byCount.begin(), byCount.end(), [](auto a, auto b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    // The share is truncated to whole pixels: 90 x 60 is 5400 pixels, and 0.002 of that is 10.8,
    // so 10 are enough. The floor of 1 serves tiny pictures.
    int minCount = std::max(1, int(p.seedShare * double(n)));
    std::vector<Rgb> seeds;
    for (auto [count, c] : byCount) {
        // Counts only fall from here on, so the first rare colour ends the search. The most
        // frequent colour is taken however rare it is, which gives a picture with pixels at least
        // one seed.
        if (int(seeds.size()) >= p.maxColors || (count < minCount && !seeds.empty())) break;
        Rgb rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        // Candidates are compared with accepted seeds only. One at exactly mergeDistance from a
        // seed is still dropped.
        bool distinct = std::all_of(seeds.begin(), seeds.end(), [&](const Rgb& s) { return ColorDistance(s, rgb) > p.mergeDistance; });
        if (distinct) seeds.push_back(rgb);
    }
    return seeds;
}

int Nearest(const std::vector<Rgb>& palette, const Rgb& c, double* dist = nullptr) {
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t k = 0; k < palette.size(); ++k) {
        double d = ColorDistance(palette[k], c);
        // The strict comparison lets the earlier, more frequent seed win a tie.
        if (d < bestD) bestD = d, best = int(k);
    }
    if (dist) *dist = bestD;
    return best;
}

// A pixel is thin when no 2x2 block containing it is all its own label: one-pixel slivers of
// blended colour along edges, which would otherwise become hairline regions.
bool IsThin(const std::vector<uint8_t>& lab, int w, int h, int x, int y) {
    uint8_t l = lab[size_t(y) * w + x];
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            int x0 = x + dx, y0 = y + dy;
            // Blocks that reach outside the picture don't count, so in a picture one pixel wide or
            // high every pixel is thin.
            if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h) continue;
            if (lab[size_t(y0) * w + x0] == l && lab[size_t(y0) * w + x0 + 1] == l && lab[size_t(y0 + 1) * w + x0] == l &&
                lab[size_t(y0 + 1) * w + x0 + 1] == l)
                return false;
        }
    return true;
}

// Merges 4-connected regions smaller than speckArea into the neighbour they share most border with.
bool MergeSpecks(std::vector<uint8_t>& lab, int w, int h, int speckArea) {
    // Component ids double as visited marks. A speck relabelled in this pass keeps its id, so a
    // later region of the same label neither spreads into it nor counts it as border; the next
    // pass sees the two as one.
    std::vector<int> comp(lab.size(), -1);
    std::vector<int> stack;
    std::vector<size_t> pixels;
    bool changed = false;
    int id = 0;
    for (size_t start = 0; start < lab.size(); ++start) {
        if (comp[start] >= 0) continue;
        uint8_t l = lab[start];
        pixels.clear();
        stack.assign(1, int(start));
        comp[start] = id;
        std::map<uint8_t, int> border;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            pixels.push_back(size_t(i));
            int x = i % w, y = i / w;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                size_t j = size_t(ny[k]) * w + nx[k];
                if (lab[j] != l) {
                    // Counts touching pixel sides, so a neighbour that touches on two sides counts
                    // twice.
                    ++border[lab[j]];
                } else if (comp[j] < 0) {
                    comp[j] = id;
                    stack.push_back(int(j));
                }
            }
        }
        ++id;
        // A region with no border fills the whole picture and has nothing to join, so it stays
        // however small it is.
        if (int(pixels.size()) < speckArea && !border.empty()) {
            auto best = std::max_element(border.begin(), border.end(), [](auto a, auto b) { return a.second < b.second; });
            for (size_t i : pixels) lab[i] = best->first;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

LabelMap QuantizeFlag(const Image& img, const PaletteParams& p) {
    const int w = img.width, h = img.height;
    const size_t n = size_t(w) * h;
    std::vector<Rgb> palette = PickSeeds(img, p);
    std::vector<uint8_t> lab(n), nearest(n);
    std::vector<uint8_t> unsure(n, 0);
    // Flags have few distinct colours: decide each once.
    std::unordered_map<uint32_t, std::pair<uint8_t, bool>> decided;
    for (size_t i = 0; i < n; ++i) {
        Rgb c = PixelRgb(img, i);
        uint32_t packed = (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
        auto it = decided.find(packed);
        if (it == decided.end()) {
            double d;
            uint8_t l = uint8_t(Nearest(palette, c, &d));
            it = decided.emplace(packed, std::pair{l, d > p.snapDistance}).first;
        }
        nearest[i] = lab[i] = it->second.first;
        unsure[i] = it->second.second;
    }
    // Thinness is judged on the complete labels and only noted here. Blanking waits for the next
    // loop, since a blanked pixel would make its neighbours look thin too.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (IsThin(lab, w, h, x, y)) unsure[size_t(y) * w + x] = 1;
    std::vector<size_t> pending;
    for (size_t i = 0; i < n; ++i)
        if (unsure[i]) lab[i] = UNSET, pending.push_back(i);

    // Edge pixels grow in from the sure regions around them, taking whichever neighbouring
    // colour is closest to their own; each round reads only the previous round's labels.
    std::vector<std::pair<size_t, uint8_t>> grown;
    for (int round = 0; round < p.floodRounds && !pending.empty(); ++round) {
        grown.clear();
        std::vector<size_t> still;
        for (size_t i : pending) {
            int x = int(i % size_t(w)), y = int(i / size_t(w));
            Rgb c = PixelRgb(img, i);
            int best = -1;
            double bestD = 0;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                uint8_t l = lab[size_t(ny[k]) * w + nx[k]];
                if (l == UNSET) continue;
                double d = ColorDistance(palette[l], c);
                // On equal distance the lower label wins, so the order in which neighbours are
                // visited doesn't matter.
                if (best < 0 || d < bestD || (d == bestD && l < best)) best = l, bestD = d;
            }
            if (best >= 0) grown.push_back({i, uint8_t(best)});
            else still.push_back(i);
        }
        // No pending pixel touches a labelled one, and further rounds would find the same.
        if (grown.empty()) break;
        for (auto [i, l] : grown) lab[i] = l;
        pending.swap(still);
    }
    // Pixels deeper than the rounds could reach fall back to their nearest seed, so no UNSET is
    // left to index the area table below.
    for (size_t i : pending) lab[i] = nearest[i];

    // Merging can leave new small regions or join old ones, hence the repeats. It stops at the
    // first pass that changes nothing, or after six.
    for (int pass = 0; pass < 6 && MergeSpecks(lab, w, h, p.speckArea); ++pass) {
    }

    // Largest first: the background is the first colour drawn and the first in the palette.
    std::vector<int> area(palette.size(), 0);
    for (uint8_t l : lab) ++area[l];
    std::vector<int> order;
    // Seeds that lost all their pixels are left out of the palette. Their remap entry stays 0 but
    // is never looked up.
    for (size_t k = 0; k < palette.size(); ++k)
        if (area[k] > 0) order.push_back(int(k));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area[a] > area[b]; });
    std::vector<uint8_t> remap(palette.size(), 0);
    LabelMap out;
    out.width = w, out.height = h;
    for (size_t k = 0; k < order.size(); ++k) {
        remap[order[k]] = uint8_t(k);
        out.palette.push_back(palette[order[k]]);
        out.areas.push_back(area[order[k]]);
    }
    out.labels.resize(n);
    for (size_t i = 0; i < n; ++i) out.labels[i] = remap[lab[i]];
    return out;
}

}  // namespace content
