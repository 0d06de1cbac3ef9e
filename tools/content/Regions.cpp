/*
 * Splits a quantised picture into areas to brush and a mask of detail, and names the band layout
 * of a label map. SplitRegions cuts the labels into connected parts, judges each by size,
 * thickness and colour match, then moves long thin stretches and spiky parts of the accepted ones
 * into the detail mask. Brushed regions then grow over the detail, so the resulting labels have no
 * holes. The order matters: some brushed pixel must remain before the growing starts, and the
 * palette is rebuilt from the areas measured after it.
 */
#include "content/Regions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Morphology.h"

namespace content {

namespace {

// Stands for a pixel that has no region yet, so palette indices must stay below 255.
constexpr uint8_t UNSET = 0xFF;

// Takes a pixel index, not a byte offset, and drops the alpha.
Rgb PixelRgb(const Image& img, size_t i) { return {img.rgba[i * 4], img.rgba[i * 4 + 1], img.rgba[i * 4 + 2]}; }

}  // namespace

// Flood fill with its own stack instead of recursion, so a part as large as the picture cannot
// exhaust the call stack. Parts are numbered from 0 in the order a row-by-row scan meets their
// first pixel.
int LabelParts(const std::vector<uint8_t>& lab, int w, int h, std::vector<int>& comp, bool skipZero) {
    comp.assign(lab.size(), -1);
    std::vector<int> stack;
    int id = 0;
    for (size_t start = 0; start < lab.size(); ++start) {
        if (comp[start] >= 0 || (skipZero && lab[start] == 0)) continue;
        comp[start] = id;
        stack.assign(1, int(start));
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % w, y = i / w;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                size_t j = size_t(ny[k]) * w + nx[k];
                // Marked when pushed, not when popped, so that no pixel enters the stack twice.
                if (comp[j] < 0 && lab[j] == lab[start]) comp[j] = id, stack.push_back(int(j));
            }
        }
        ++id;
    }
    return id;
}

namespace {

int Components(const std::vector<uint8_t>& lab, int w, int h, std::vector<int>& comp) { return LabelParts(lab, w, h, comp); }

// What is left of every region after taking away its parts narrower than 2 x radius.
Mask ThickParts(const std::vector<uint8_t>& lab, int w, int h, double radius) {
    // Both sides of a border are marked. The rim of the picture is no edge, so a region that runs
    // up to it is measured only against its neighbours.
    Mask edge(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t l = lab[size_t(y) * w + x];
            bool e = (x > 0 && lab[size_t(y) * w + x - 1] != l) || (x + 1 < w && lab[size_t(y) * w + x + 1] != l) ||
                     (y > 0 && lab[size_t(y - 1) * w + x] != l) || (y + 1 < h && lab[size_t(y + 1) * w + x] != l);
            edge.Set(x, y, e);
        }
    // An edge pixel is one pixel from its neighbour's region; others one more than their distance
    // to the nearest edge pixel (of their own region: it lies between them and any other).
    std::vector<float> inside = DistanceTo(edge);
    for (float& d : inside) d += 1;
    Mask all(w, h);
    std::fill(all.bits.begin(), all.bits.end(), uint8_t(1));
    return Opening(all, inside, radius);
}

}  // namespace

// One index reads both src and q, so they must have the same size, and every label must be a valid
// index into q.palette.
RegionSplit SplitRegions(const Image& src, const LabelMap& q, const RegionParams& p) {
    const int w = q.width, h = q.height;
    const size_t n = size_t(w) * h;
    std::vector<int> comp;
    const int parts = Components(q.labels, w, h, comp);
    Mask thick = ThickParts(q.labels, w, h, p.thinRadius);

    struct Part {
        int area = 0, thick = 0, judged = 0, matched = 0;
    };
    std::vector<Part> info(parts);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            Part& part = info[comp[i]];
            ++part.area;
            // Adding the byte counts pixels only as long as a mask holds 0 or 1.
            part.thick += thick.bits[i];
            // Edge pixels are blends with the neighbour; the outline covers them.
            bool edge = (x > 0 && comp[i - 1] != comp[i]) || (x + 1 < w && comp[i + 1] != comp[i]) ||
                        (y > 0 && comp[i - w] != comp[i]) || (y + 1 < h && comp[i + w] != comp[i]);
            if (edge) continue;
            ++part.judged;
            part.matched += ColorDistance(PixelRgb(src, i), q.palette[q.labels[i]]) <= p.matchDistance;
        }
    std::vector<uint8_t> brushable(parts, 0);
    int largest = 0;
    bool any = false;
    for (int c = 0; c < parts; ++c) {
        const Part& part = info[c];
        if (part.area > info[largest].area) largest = c;
        // With the default shares a part of 1000 pixels needs 500 thick ones, and if 800 of them
        // lie off its edge, 720 of those must match. A part with no inner pixels has no colours to
        // judge and passes that test.
        bool ok = part.area >= p.minBrushArea && part.thick >= p.minThickShare * part.area &&
                  (part.judged == 0 || part.matched >= p.minMatchShare * part.judged);
        brushable[c] = ok;
        any = any || ok;
    }
    if (!any) brushable[largest] = 1;  // a flag of nothing but detail still has one colour to brush

    RegionSplit out;
    out.detail = Mask(w, h);
    // Long thin stretches of brushed parts.
    {
        std::vector<uint8_t> thinLab(n);
        // Labels are shifted by one to keep 0 for pixels that are not thin. Touching pixels of one
        // label belong to the same part, so a stretch cannot run across two parts.
        for (size_t i = 0; i < n; ++i) thinLab[i] = brushable[comp[i]] && !thick.bits[i] ? uint8_t(1 + q.labels[i]) : 0;
        std::vector<int> stretch;
        const int stretches = LabelParts(thinLab, w, h, stretch, true);
        // The boxes start inside out, so the first pixel of a stretch sets all four sides.
        std::vector<int> x0(stretches, w), y0(stretches, h), x1(stretches, -1), y1(stretches, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = stretch[size_t(y) * w + x];
                if (s < 0) continue;
                x0[s] = std::min(x0[s], x), x1[s] = std::max(x1[s], x), y0[s] = std::min(y0[s], y), y1[s] = std::max(y1[s], y);
            }
        for (size_t i = 0; i < n; ++i) {
            int s = stretch[i];
            // Where thinLab is 0, s is -1 and must not index the boxes.
            if (!thinLab[i]) continue;
            // The box is inclusive, hence the + 1. A stretch 20 by 14 pixels has a diagonal of
            // 24.4 and is detail at the default limit of 24; one of 15 by 15 has 21.2 and stays
            // brushed.
            double extent = std::hypot(double(x1[s] - x0[s] + 1), double(y1[s] - y0[s] + 1));
            if (extent >= p.maxThinExtent) out.detail.bits[i] = 1;
        }
    }
    // Parts whose edge runs mostly along thin stretches, counted before any was taken away.
    {
        std::vector<int> edge(parts, 0), thinEdge(parts, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                if (!brushable[comp[i]]) continue;
                bool isEdge = (x > 0 && comp[i - 1] != comp[i]) || (x + 1 < w && comp[i + 1] != comp[i]) ||
                              (y > 0 && comp[i - w] != comp[i]) || (y + 1 < h && comp[i + w] != comp[i]);
                if (!isEdge) continue;
                ++edge[comp[i]];
                thinEdge[comp[i]] += !thick.bits[i];
            }
        for (size_t i = 0; i < n; ++i) {
            const int c = comp[i];
            // At the default share, 90 thin pixels on an edge of 200 are enough, as the limit is
            // 80. Asking for a nonzero edge keeps out a part that fills the whole picture, where 0
            // >= 0 would hold.
            if (brushable[c] && edge[c] && info[c].area <= p.maxSpikyShare * double(n) && thinEdge[c] >= p.maxThinEdgeShare * edge[c])
                out.detail.bits[i] = 1;
        }
    }
    // The two steps above may have taken every brushed pixel. The largest part is then given back
    // whole, even if it was refused before, because the growing below needs a labelled pixel to
    // start from and would otherwise loop forever.
    bool anyBrushed = false;
    for (size_t i = 0; i < n && !anyBrushed; ++i) anyBrushed = brushable[comp[i]] && !out.detail.bits[i];
    if (!anyBrushed)
        for (size_t i = 0; i < n; ++i)
            if (comp[i] == largest) brushable[comp[i]] = 1, out.detail.bits[i] = 0;
    std::vector<uint8_t> lab(n);
    std::vector<size_t> pending;
    for (size_t i = 0; i < n; ++i) {
        if (brushable[comp[i]] && !out.detail.bits[i]) {
            lab[i] = q.labels[i];
        } else {
            lab[i] = UNSET;
            // Refused parts enter the mask only here; the steps above marked pieces of accepted
            // parts.
            out.detail.bits[i] = 1;
            pending.push_back(i);
        }
    }
    // Detail takes the region it lies in: regions grow into it from around, one ring a round; a
    // pixel reached by several takes the colour closest to its own.
    std::vector<std::pair<size_t, uint8_t>> grown;
    // Ends because the pixel grid is connected and holds at least one label, so each round labels
    // at least one pending pixel.
    while (!pending.empty()) {
        grown.clear();
        std::vector<size_t> still;
        for (size_t i : pending) {
            int x = int(i % size_t(w)), y = int(i / size_t(w));
            Rgb c = PixelRgb(src, i);
            int best = -1;
            double bestD = 0;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                uint8_t l = lab[size_t(ny[k]) * w + nx[k]];
                if (l == UNSET) continue;
                double d = ColorDistance(q.palette[l], c);
                // Equal distances go to the lower label, so the order of the neighbours does not
                // decide.
                if (best < 0 || d < bestD || (d == bestD && l < best)) best = l, bestD = d;
            }
            if (best >= 0) grown.push_back({i, uint8_t(best)});
            else still.push_back(i);
        }
        // Written only once the whole ring is chosen; otherwise a colour could run on along the
        // scan direction within a single round.
        for (auto [i, l] : grown) lab[i] = l;
        pending.swap(still);
    }

    // Palette of what is brushed, largest first.
    std::vector<int> area(q.palette.size(), 0);
    // No UNSET is left by now, so each label is a valid index. Grown pixels count towards the
    // region that took them.
    for (uint8_t l : lab) ++area[l];
    std::vector<int> order;
    for (size_t k = 0; k < q.palette.size(); ++k)
        if (area[k] > 0) order.push_back(int(k));
    // Stable, so colours of equal area keep their order from the quantised palette.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area[a] > area[b]; });
    std::vector<uint8_t> remap(q.palette.size(), 0);
    out.labels.width = w, out.labels.height = h;
    for (size_t k = 0; k < order.size(); ++k) {
        // Areas of 500, 0 and 900 give the order 2, 0: old label 2 becomes 0, old label 0 becomes
        // 1, and the unused colour drops out.
        remap[order[k]] = uint8_t(k);
        out.labels.palette.push_back(q.palette[order[k]]);
        out.labels.areas.push_back(area[order[k]]);
    }
    out.labels.labels.resize(n);
    for (size_t i = 0; i < n; ++i) out.labels.labels[i] = remap[lab[i]];
    return out;
}

}  // namespace content

namespace content {

std::string Layout(const LabelMap& m) {
    // Bands along one axis: nearly every line across it is one colour; consecutive lines of the
    // same colour are one band.
    auto bands = [&](bool rows) {
        const int lines = rows ? m.height : m.width, along = rows ? m.width : m.height;
        int uniform = 0, count = 0, last = -1;
        for (int i = 0; i < lines; ++i) {
            std::vector<int> hist(m.palette.size(), 0);
            for (int j = 0; j < along; ++j) ++hist[rows ? m.At(j, i) : m.At(i, j)];
            int top = int(std::max_element(hist.begin(), hist.end()) - hist.begin());
            // In a line of 600 pixels, 582 must share a colour. A mixed line still takes part in
            // the band count below through its commonest colour.
            if (hist[size_t(top)] >= 0.97 * along) ++uniform;
            // Counts changes, not distinct colours: red, white, red makes three bands.
            if (top != last) ++count, last = top;
        }
        // Of 200 lines at most 6 may be mixed; beyond that the result is 0, which is no layout.
        return uniform >= 0.97 * lines ? count : 0;
    };
    std::string layout = "other";
    // A picture of one colour gives a single band both ways and so stays "other".
    if (int h = bands(true); h >= 2) layout = 'h' + std::to_string(h);
    else if (int v = bands(false); v >= 2) layout = 'v' + std::to_string(v);
    return layout;
}

}  // namespace content
