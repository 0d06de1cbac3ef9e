/*
 * Turns a flag picture into drawable elements with sprites and pen routes, then rebuilds the
 * finished flag from them and measures how well it matches the source. CutFlag drives it: regions
 * are split and traced into outlines, pixels that neither outlines nor region colours explain
 * become a picture, and each palette colour gets a swept region. The order matters, since the
 * picture's mask must be final before the inner line sprites are cut around it. Geometry stays in
 * flag pixels until the end, when routes are scaled to world units for timing. The composite is
 * then judged at cutting resolution and at screen size.
 */
#include "content/FlagCutter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Contours.h"
#include "content/Morphology.h"
#include "content/Regions.h"
#include "content/Sweep.h"

namespace content {

// Simulates the pen one frame at a time instead of dividing length by speed, because a route with
// many close points is limited by frames: each point costs at least one, even a repeated point or
// the first, where the pen already stands. The speed must be positive for the pen to arrive.
double DrawSeconds(const Polyline& route, double speed) {
    constexpr double FRAME = 1.0 / 60, SPEED_UP_TIME = 0.7, SPEED_UP_RATIO = 2, REACHED = 0.01;
    if (route.empty()) return 0;
    Vec2 pen = route[0];
    double t = 0;
    for (size_t next = 0; next < route.size();) {
        // At speed 3 a step is 0.05 units, and 0.1 once more than 0.7 s have passed.
        double step = speed * (t > SPEED_UP_TIME ? SPEED_UP_RATIO : 1) * FRAME;
        Vec2 to = route[next] - pen;
        double d = Length(to);
        // Landing exactly on the point when it is within a step prevents overshoot, and also keeps
        // a zero distance out of the division.
        pen = d <= step ? route[next] : pen + to * (step / d);
        t += FRAME;
        if (Distance(pen, route[next]) < REACHED) ++next;
    }
    return t;
}

namespace {

// Trims an element's full-flag picture to its bounding box: white for the game to tint, or the
// picture's own colours.
void Trim(const Image& full, CutElement& e) {
    // The box starts inside out, so the first pixel with any alpha sets all four sides, and x1
    // still at -1 afterwards means nothing was painted.
    int x0 = full.width, y0 = full.height, x1 = -1, y1 = -1;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x)
            if (full.At(x, y)[3]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // empty: keep one transparent pixel
    e.rectX = x0, e.rectY = y0;
    e.sprite = Image(x1 - x0 + 1, y1 - y0 + 1);
    e.pixels = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* s = full.At(x, y);
            uint8_t* d = e.sprite.At(x - x0, y - y0);
            // isPicture is read here, so a caller has to set it before trimming. For tinted
            // sprites only the alpha of the full picture matters; its colours are dropped.
            for (int c = 0; c < 3; ++c) d[c] = e.isPicture ? s[c] : 255;
            d[3] = s[3];
            e.pixels += s[3] ? 1 : 0;
        }
}

// One outline: finely simplified for the sprite, coarsely for the pen.
struct Outline {
    Polyline sprite, pen;
};

// Orders chains into one tour (nearest next end, reversing chains as needed), so the pen's
// jumps between them stay short.
std::vector<Outline> Tour(std::vector<Outline> chains) {
    // Greedy search from the flag's top-left corner, comparing every unused chain at each step, so
    // the time grows with the square of the number of chains. Every chain needs at least one pen
    // point.
    std::vector<Outline> out;
    std::vector<uint8_t> used(chains.size(), 0);
    Vec2 at{0, 0};
    for (size_t n = 0; n < chains.size(); ++n) {
        size_t best = 0;
        bool reverse = false;
        double bestD = std::numeric_limits<double>::max();
        for (size_t i = 0; i < chains.size(); ++i) {
            if (used[i]) continue;
            double df = Distance(at, chains[i].pen.front()), dr = Distance(at, chains[i].pen.back());
            // The strict comparisons settle ties: the earlier chain wins, and a closed loop, whose
            // two ends are equally far, keeps its direction. From (0,0), a chain running from
            // (10,0) to (3,0) gives df 10 and dr 3, so it is reversed and the next search starts
            // at (10,0).
            if (df < bestD) bestD = df, best = i, reverse = false;
            if (dr < bestD) bestD = dr, best = i, reverse = true;
        }
        used[best] = 1;
        if (reverse) {
            // Both versions are turned together so they keep describing the same line in the same
            // direction.
            std::reverse(chains[best].sprite.begin(), chains[best].sprite.end());
            std::reverse(chains[best].pen.begin(), chains[best].pen.end());
        }
        at = chains[best].pen.back();
        // The chain is moved out, so its points may be gone; the used flag set above keeps later
        // rounds from reading its ends.
        out.push_back(std::move(chains[best]));
    }
    return out;
}

// The stretches of a traced chain that do not run under `hidden` (a crack is hidden when the
// pixels on both its sides are). Stretches shorter than `minEdges` cracks between hidden parts
// would be specks of outline.
std::vector<Polyline> VisibleRuns(const Polyline& chain, const Mask& hidden, size_t minEdges) {
    // Each edge is taken to be one pixel side long, joining neighbouring grid corners, which is
    // why the pixels beside it can be found from its end points. The chain must not be empty, or
    // this subtraction wraps around.
    const size_t edges = chain.size() - 1;
    std::vector<uint8_t> shown(edges);
    bool anyHidden = false;
    for (size_t i = 0; i < edges; ++i) {
        Vec2 a = chain[i], b = chain[i + 1];
        bool h;
        if (a.y == b.y) {
            int x = int(std::min(a.x, b.x)), y = int(a.y);
            // Pixel (x, y) spans x to x + 1 and y to y + 1, so a horizontal crack at height y lies
            // between rows y - 1 and y; a vertical one likewise lies between columns x - 1 and x.
            h = hidden.Get(x, y - 1) && hidden.Get(x, y);
        } else {
            int x = int(a.x), y = int(std::min(a.y, b.y));
            h = hidden.Get(x - 1, y) && hidden.Get(x, y);
        }
        shown[i] = !h;
        anyHidden = anyHidden || h;
    }
    // An untouched chain is returned whole, however short; the minimum length applies only to
    // chains that are partly hidden.
    if (!anyHidden) return {chain};
    // A loop is opened where it is hidden, so a run is never cut in two at its start.
    size_t start = 0;
    // The search ends because at least one edge is hidden here. For a loop with edges shown,
    // shown, hidden, hidden, shown, shown, start becomes 2 and the walk yields one run of four
    // edges instead of two runs of two. An open chain starts at 0, so its two ends are never
    // joined.
    if (chain.front() == chain.back())
        while (shown[start]) ++start;
    std::vector<Polyline> runs;
    Polyline run;
    for (size_t k = 0; k < edges; ++k) {
        size_t i = (start + k) % edges;
        if (shown[i]) {
            if (run.empty()) run.push_back(chain[i]);
            run.push_back(chain[i + 1]);
        } else if (!run.empty()) {
            // A run of n edges holds n + 1 points, so this keeps runs of at least minEdges edges:
            // with 12, a run of 12 edges has 13 points and stays, while one of 11 is dropped.
            if (run.size() > minEdges) runs.push_back(std::move(run));
            run.clear();
        }
    }
    if (run.size() > minEdges) runs.push_back(std::move(run));
    return runs;
}

// Both versions of an outline come from the same smoothed line, so the pen follows what the sprite
// shows. By default the pen's stroke is 9.6 px wide over a 4.8 px line, leaving 2.4 px on either
// side, which is the room the 2 px pen tolerance uses.
std::vector<Outline> MakeOutlines(const LabelMap& labels, const Mask& hidden, const CutParams& p) {
    std::vector<Outline> out;
    for (Polyline& c : TraceBoundaries(labels))
        for (Polyline& run : VisibleRuns(c, hidden, size_t(std::lround(p.minOutlinePx)))) {
            Polyline smooth = SmoothPolyline(run, p.smoothRadius, p.smoothPasses);
            out.push_back({SimplifyPolyline(smooth, p.simplifyTolerancePx), SimplifyPolyline(smooth, p.penTolerancePx)});
        }
    return out;
}

// Draws the sprite versions as separate strokes, so the pen's jumps from one outline to the next
// do not appear in the finished art.
Image Stroke(const std::vector<Outline>& outlines, double width, int w, int h) {
    std::vector<Polyline> strokes;
    for (const Outline& o : outlines) strokes.push_back(o.sprite);
    Canvas canvas(w, h);
    canvas.StrokePolylines(strokes, width, 1, 1, 1);
    return canvas.ToImage();
}

// Line art with no outline under the picture: there the flag shows as it is.
Image LineArt(const std::vector<Outline>& outlines, const CutParams& p, int w, int h, const Mask& hidden) {
    Image art = Stroke(outlines, p.lineWidthPx, w, h);
    // Clearing alpha after stroking cuts the line exactly at the mask, including the half width of
    // a stroke that runs beside it. The mask must have the size of the art.
    for (size_t i = 0; i < size_t(w) * h; ++i)
        if (hidden.bits[i]) art.rgba[i * 4 + 3] = 0;
    return art;
}

// The pen routes are joined in the order given, so the outlines should already be in tour order. A
// null `hidden` leaves the art uncut, as for the border.
CutElement LineElement(const std::string& name, const std::vector<Outline>& outlines, const CutParams& p, int w, int h,
                       const Mask* hidden) {
    CutElement e;
    e.name = name;
    e.isLine = true;
    Trim(hidden ? LineArt(outlines, p, w, h, *hidden) : Stroke(outlines, p.lineWidthPx, w, h), e);
    for (const Outline& o : outlines)
        for (const Vec2& v : o.pen)
            if (e.path.empty() || !(e.path.back() == v)) e.path.push_back(v);
    return e;
}

// The flag's detail in its own colours. The pen goes round it and then across whatever lies
// farther than half a colour brush from that round, so every part of it is reached.
CutElement PictureElement(const std::string& name, const Image& source, const Mask& picture, const CutParams& p) {
    const int w = source.width, h = source.height;
    CutElement e;
    e.name = name;
    // Set before Trim, which otherwise would turn the picture white.
    e.isLine = e.isPicture = true;
    Image full(w, h);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        if (picture.bits[i]) std::copy_n(&source.rgba[i * 4], 3, &full.rgba[i * 4]), full.rgba[i * 4 + 3] = 255;
    Trim(full, e);

    // A two-label map, inside and outside the grown mask, lets the region tracer find the line to
    // go round, a little outside the picture itself.
    Mask envelope = Dilate(picture, p.pictureEnvelopePx);
    LabelMap around;
    around.width = w, around.height = h;
    around.labels.assign(envelope.bits.begin(), envelope.bits.end());
    std::vector<Outline> rounds;
    for (Polyline& c : TraceBoundaries(around)) {
        Polyline smooth = SmoothPolyline(c, p.smoothRadius, p.smoothPasses);
        rounds.push_back({smooth, SimplifyPolyline(smooth, p.penTolerancePx)});
    }
    // A picture filling its whole box up to the flag's edge has no boundary to go round.
    for (const Outline& o : Tour(std::move(rounds)))
        for (const Vec2& v : o.pen)
            if (e.path.empty() || !(e.path.back() == v)) e.path.push_back(v);
    // At the default brush of 64 px a stroke paints 32 px to each side, so a small picture may be
    // finished by its round alone. What the round leaves is swept like a colour region; with no
    // round at all, that is the whole picture.
    const double reach = p.BrushWidthColorPx();
    Mask rest = picture;
    if (!e.path.empty()) {
        Mask reached = PaintPath(e.path, reach, w, h);
        for (size_t i = 0; i < rest.bits.size(); ++i) rest.bits[i] &= reached.bits[i] ? 0 : 1;
    }
    for (const Vec2& v : SweepRegion(rest, reach))
        if (e.path.empty() || !(e.path.back() == v)) e.path.push_back(v);
    return e;
}

// Only pixels at least about half opaque count towards coverage, so the faint rim of a soft edge
// does not lower a line's score.
Mask SpriteMask(const CutElement& e) {
    Mask m(e.sprite.width, e.sprite.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) m.Set(x, y, e.sprite.At(x, y)[3] > 127);
    return m;
}

// Moves a route from flag pixels to the sprite's own pixels, so coverage can be measured on the
// small trimmed mask.
Polyline Shift(const Polyline& path, const CutElement& e) {
    Polyline out;
    for (const Vec2& v : path) out.push_back({v.x - e.rectX, v.y - e.rectY});
    return out;
}

}  // namespace

FlagCut CutFlag(const Image& source, const CutParams& p) {
    const int w = source.width, h = source.height;
    const size_t n = size_t(w) * h;
    FlagCut cut;
    RegionSplit split = SplitRegions(source, QuantizeFlag(source, p.palette), p.regions);
    cut.labels = std::move(split.labels);
    const LabelMap& L = cut.labels;

    // Border first: a rectangle just inside the picture's edge.
    double inset = p.lineWidthPx / 2;
    // The first corner is repeated to close the rectangle. With the stroke centred half a line
    // width inside, its outer side falls on the flag's edge.
    Polyline border{{inset, inset}, {w - inset, inset}, {w - inset, h - inset}, {inset, h - inset}, {inset, inset}};
    cut.elements.push_back(LineElement("_line0", {{border, border}}, p, w, h, nullptr));
    Mask borderBand(w, h);
    // Distance is measured from pixel centres: at 4.8 px, centres at 0.5 to 4.5 qualify, giving a
    // band five pixels deep along each side.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            borderBand.Set(x, y, std::min({x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5}) < p.lineWidthPx);

    std::vector<Outline> chains = MakeOutlines(L, split.detail, p);

    // Pixels that stray from their region's colour where no outline covers them join the detail,
    // so the picture shows them as they are.
    Image firstArt = LineArt(chains, p, w, h, split.detail);
    Mask stray(w, h);
    for (size_t i = 0; i < n; ++i) {
        // Pixels the detail, an outline or the border already accounts for cannot stray, even
        // where the outline is only a faint soft edge.
        if (split.detail.bits[i] || firstArt.rgba[i * 4 + 3] || borderBand.bits[i]) continue;
        Rgb c{source.rgba[i * 4], source.rgba[i * 4 + 1], source.rgba[i * 4 + 2]};
        if (ColorDistance(c, L.palette[L.labels[i]]) > p.agreeDistance) stray.bits[i] = 1;
    }
    // A few stray pixels at an outline's edge (a sharp corner it rounds) are not worth a picture;
    // more of them, or any away from outlines (a tiny star) or by the detail, are.
    Mask shown = split.detail;
    {
        // Growing the stray pixels merges near ones into a single patch, but only the original
        // stray pixels are counted below or added to the picture.
        const Mask near = Dilate(stray, p.strayReachPx);
        const Mask byDetail = Dilate(split.detail, p.strayReachPx);
        Mask art(w, h);
        for (size_t i = 0; i < n; ++i) art.bits[i] = firstArt.rgba[i * 4 + 3] || borderBand.bits[i] ? 1 : 0;
        const Mask byArt = Dilate(art, 1.5);
        std::vector<int> cluster;
        std::vector<uint8_t> lab(near.bits.begin(), near.bits.end());
        const int clusters = LabelParts(lab, w, h, cluster, true);
        std::vector<int> count(clusters, 0);
        std::vector<uint8_t> keep(clusters, 0), atArt(clusters, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!near.bits[i] || !stray.bits[i]) continue;
            ++count[cluster[i]];
            keep[cluster[i]] |= byDetail.bits[i];
            atArt[cluster[i]] |= byArt.bits[i];
        }
        // A patch survives if it lies by the detail, touches no line art, or has enough pixels.
        // With the default of 64, ten stray pixels beside an outline are ignored, while the same
        // ten in open colour are kept.
        for (int c = 0; c < clusters; ++c) keep[c] |= !atArt[c];
        for (size_t i = 0; i < n; ++i)
            if (stray.bits[i] && (keep[cluster[i]] || count[cluster[i]] >= p.minStrayPx)) shown.bits[i] = 1;
    }
    cut.detail = shown.Count() ? Dilate(shown, p.detailMarginPx) : shown;
    // Pictures are layered over line art, so the border band is taken out of the mask to keep the
    // picture from covering the border.
    for (size_t i = 0; i < n; ++i) cut.detail.bits[i] &= borderBand.bits[i] ? 0 : 1;

    if (!chains.empty()) {
        chains = Tour(std::move(chains));
        double total = 0;
        for (const Outline& c : chains) total += PolylineLength(c.sprite);
        // An outline length of 4000 px is 25 units, and 25 / 12 rounds up to 3 groups.
        int groups = std::clamp(int(std::ceil(total / p.pixelsPerUnit / p.lineElementLength)), 1, p.maxInnerLineElements);
        // Consecutive stretches of the tour, of about equal outline length.
        size_t next = 0;
        double done = 0;
        for (int g = 0; g < groups; ++g) {
            std::vector<Outline> group;
            double goal = total * (g + 1) / groups;
            // Chains are never split, so a group may overshoot its goal and a later one stay
            // empty. With lengths 900, 900 and 1200 and goals of 1000, 2000 and 3000, the first
            // group takes two chains, the second takes the last, and the third adds no element.
            // The final group takes whatever is left, so rounding cannot lose a chain.
            while (next < chains.size() && (done < goal - 1e-9 || g == groups - 1)) {
                done += PolylineLength(chains[next].sprite);
                group.push_back(chains[next++]);
            }
            // Numbering by the element count keeps names consecutive when a group is empty. The
            // sprites are cut with the final picture mask, which is wider than the one the chains
            // were split by.
            if (!group.empty())
                cut.elements.push_back(LineElement("_line" + std::to_string(cut.elements.size()), group, p, w, h, &cut.detail));
        }
    }
    if (cut.detail.Count()) cut.elements.push_back(PictureElement("_line" + std::to_string(cut.elements.size()), source, cut.detail, p));
    // Lines start at 40 and colours at 10, both in steps of 3. Colour 9 gets 37, the last place
    // below the border and the two orders reserved under it, so there is room for ten colours.
    for (size_t j = 0; j < cut.elements.size(); ++j) cut.elements[j].sortingOrder = LINE_ORDER_BASE + ORDER_STEP * int(j);

    for (size_t k = 0; k < L.palette.size(); ++k) {
        Mask region(w, h);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (L.At(x, y) == k) {
                    region.Set(x, y);
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        CutElement e;
        e.name = "__color" + std::to_string(k);
        e.colorIndex = int(k);
        e.sortingOrder = COLOR_ORDER_BASE + ORDER_STEP * int(k);
        // Palette colours always have pixels, so the box is never empty.
        e.rectX = x0, e.rectY = y0;
        e.sprite = Image(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint8_t* d = e.sprite.At(x - x0, y - y0);
                // Pixels of the box outside the region are white too, only with no alpha.
                d[0] = d[1] = d[2] = 255;
                if (region.Get(x, y)) d[3] = 255, ++e.pixels;
            }
        e.path = SweepRegion(region, p.BrushWidthColorPx());
        // Colour coverage is measured on the whole flag here; line and picture coverage follows
        // below in sprite pixels.
        e.coverage = Coverage(region, PaintPath(e.path, p.BrushWidthColorPx(), w, h));
        cut.elements.push_back(std::move(e));
    }

    for (CutElement& e : cut.elements) {
        Polyline route;
        // Speeds are in world units per second, so the route is scaled before it is measured and
        // timed.
        for (const Vec2& v : e.path) route.push_back(v * (1 / p.pixelsPerUnit));
        e.pathLength = PolylineLength(route);
        e.drawSeconds = DrawSeconds(route, e.isLine ? p.lineSpeed : p.colorSpeed);
        if (e.isLine) {
            double width = e.isPicture ? p.BrushWidthColorPx() : p.BrushWidthLinePx();
            e.coverage = Coverage(SpriteMask(e), PaintPath(Shift(e.path, e), width, e.sprite.width, e.sprite.height));
        }
    }

    // These entries point at sprites inside cut.elements, so that vector must not grow or move
    // until Compose is done.
    std::vector<PlacedSprite> placed;
    for (const CutElement& e : cut.elements)
        placed.push_back({&e.sprite, e.rectX, e.rectY, e.isLine && !e.isPicture, e.isLine ? Rgb{0, 0, 0} : L.palette[e.colorIndex], e.isPicture});
    // A picture is passed as not being a line, which keeps it out of the line mask, so its pixels
    // are judged against the source like the colours.
    Mask lineMask;
    cut.composite = Compose(w, h, placed, &lineMask, &cut.lineAlpha);
    cut.agreement = Agreement(source, cut.composite, lineMask, p.agreeDistance);
    cut.lineShare = double(lineMask.Count()) / double(n);
    cut.detailShare = double(cut.detail.Count()) / double(n);
    cut.screen = CompareAtScreen(source, cut.composite, cut.lineAlpha, p);
    return cut;
}

// The pass decides the layer whatever the order of the list; within a pass, later sprites cover
// earlier ones. Both line outputs are reset here, so old contents do not matter.
Image Compose(int w, int h, const std::vector<PlacedSprite>& sprites, Mask* lineMask, std::vector<uint8_t>* lineAlpha) {
    Image out(w, h);
    if (lineMask) *lineMask = Mask(w, h);
    if (lineAlpha) lineAlpha->assign(size_t(w) * h, 0);
    // Colours first, then the line art over them, then pictures, as the sorting orders layer them.
    auto passOf = [](const PlacedSprite& s) { return s.ownColors ? 2 : s.isLine ? 1 : 0; };
    for (int pass = 0; pass < 3; ++pass)
        for (const PlacedSprite& s : sprites) {
            if (passOf(s) != pass) continue;
            for (int y = 0; y < s.sprite->height; ++y)
                for (int x = 0; x < s.sprite->width; ++x) {
                    int fx = s.x + x, fy = s.y + y;
                    if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
                    const uint8_t* texel = s.sprite->At(x, y);
                    int a = texel[3];
                    if (a == 0) continue;
                    uint8_t* d = out.At(fx, fy);
                    // Blends in whole numbers, with 127 added to round to nearest. Black at alpha
                    // 128 over a channel of 200 gives (0 + 25400 + 127) / 255 = 100, and an opaque
                    // pixel below stays at alpha 255.
                    for (int c = 0; c < 3; ++c) d[c] = uint8_t(((s.ownColors ? texel[c] : s.color[c]) * a + d[c] * (255 - a) + 127) / 255);
                    d[3] = uint8_t(a + (d[3] * (255 - a) + 127) / 255);
                    if (s.isLine && lineMask) lineMask->Set(fx, fy);
                    if (s.isLine && lineAlpha) {
                        uint8_t& la = (*lineAlpha)[size_t(fy) * w + fx];
                        // Overlapping lines build up as layers do: 128 over 128 gives 128 + 64 =
                        // 192, and the sum cannot pass 255.
                        la = uint8_t(a + (la * (255 - a) + 127) / 255);
                    }
                }
        }
    return out;
}

// A composite pixel that is not fully opaque counts as disagreeing whatever its colour, so gaps
// between elements lower the score. If lines cover everything, the result is 1.
double Agreement(const Image& source, const Image& composite, const Mask& lineMask, double distance) {
    size_t total = 0, agree = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            if (lineMask.Get(x, y)) continue;
            const uint8_t* a = source.At(x, y);
            const uint8_t* b = composite.At(x, y);
            ++total;
            Rgb ca{a[0], a[1], a[2]}, cb{b[0], b[1], b[2]};
            if (b[3] == 255 && ColorDistance(ca, cb) <= distance) ++agree;
        }
    return total == 0 ? 1.0 : double(agree) / double(total);
}

}  // namespace content

namespace content {

ScreenFlag AtScreen(const Image& composite, const std::vector<uint8_t>& lineAlpha, int width, int height) {
    ScreenFlag out;
    out.image = Resample(composite, width, height);
    // The line alpha is written as an opaque grey picture so that it goes through the same
    // Resample as the flag, and the mask lines up with the scaled image.
    Image lines(composite.width, composite.height);
    for (size_t i = 0; i < lineAlpha.size(); ++i) {
        uint8_t* p = &lines.rgba[i * 4];
        p[0] = p[1] = p[2] = lineAlpha[i], p[3] = 255;
    }
    Image small = Resample(lines, width, height);
    out.outline = Mask(width, height);
    // A pixel darkened by at most 2% of an outline shows its colour all the same.
    for (size_t i = 0; i < out.outline.bits.size(); ++i) out.outline.bits[i] = small.rgba[i * 4] > 5 ? 1 : 0;
    return out;
}

// With the defaults, 672 x 504 px becomes 454 x 340: 672 / 160 * 108 is 453.6, and 504 / 160 * 108
// is 340.2.
Comparison CompareAtScreen(const Image& source, const Image& composite, const std::vector<uint8_t>& lineAlpha, const CutParams& p) {
    const int w = int(std::lround(source.width / p.pixelsPerUnit * p.screenPixelsPerUnit));
    const int h = int(std::lround(source.height / p.pixelsPerUnit * p.screenPixelsPerUnit));
    ScreenFlag screen = AtScreen(composite, lineAlpha, w, h);
    return Compare(Resample(source, w, h), screen.image, &screen.outline, p.agreeDistance, p.windowPx);
}

// Both pictures must have the same size, since b is read at a's coordinates. The counts go into a
// summed table, so any window is answered from four entries whatever its size.
Comparison Compare(const Image& a, const Image& b, const Mask* aside, double distance, int window) {
    const int w = a.width, h = a.height;
    Comparison c;
    std::vector<int> sum(size_t(w + 1) * (h + 1), 0);  // disagreeing pixels above and left
    size_t judged = 0, agree = 0;
    const double d2 = distance * distance;
    for (int y = 0; y < h; ++y) {
        int row = 0;
        for (int x = 0; x < w; ++x) {
            bool disagree = false;
            if (!aside || !aside->Get(x, y)) {
                const uint8_t *p = a.At(x, y), *q = b.At(x, y);
                double dr = double(p[0]) - q[0], dg = double(p[1]) - q[1], db = double(p[2]) - q[2];
                // Squared distances are compared to avoid a square root per pixel. Both pixels
                // must also be at least half opaque.
                bool ok = p[3] >= 128 && q[3] >= 128 && dr * dr + dg * dg + db * db <= d2;
                ++judged;
                agree += ok;
                disagree = !ok;
            }
            row += disagree;
            // The table has an extra row and column of zeros, so windows touching the top or left
            // edge need no special case.
            sum[size_t(y + 1) * (w + 1) + x + 1] = sum[size_t(y) * (w + 1) + x + 1] + row;
        }
    }
    c.agreement = judged ? double(agree) / double(judged) : 1.0;
    // A picture smaller than the window is judged as one window of its own size in that direction.
    const int ww = std::min(window, w), wh = std::min(window, h);
    int worst = -1;
    for (int y = 0; y + wh <= h; ++y)
        for (int x = 0; x + ww <= w; ++x) {
            auto at = [&](int xx, int yy) { return sum[size_t(yy) * (w + 1) + xx]; };
            // The strips to the left and above are subtracted, and their shared corner, removed
            // twice, is added back.
            int s = at(x + ww, y + wh) - at(x, y + wh) - at(x + ww, y) + at(x, y);
            // Starting from -1 records the first window even when nothing disagrees; on a tie the
            // earlier window stays.
            if (s > worst) worst = s, c.windowX = x, c.windowY = y;
        }
    // Pixels set aside still count in the window's area: 80 disagreeing pixels in a 40 x 40 window
    // give 0.05, however many outline pixels it holds.
    c.worstWindow = ww > 0 && wh > 0 ? double(std::max(worst, 0)) / double(ww * wh) : 0;
    return c;
}

}  // namespace content
