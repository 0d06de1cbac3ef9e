#include "content/FlagCutter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Contours.h"
#include "content/Sweep.h"

namespace content {

double DrawSeconds(const Polyline& route, double speed) {
    constexpr double FRAME = 1.0 / 60, SPEED_UP_TIME = 0.7, SPEED_UP_RATIO = 2, REACHED = 0.01;
    if (route.empty()) return 0;
    Vec2 pen = route[0];
    double t = 0;
    for (size_t next = 0; next < route.size();) {
        double step = speed * (t > SPEED_UP_TIME ? SPEED_UP_RATIO : 1) * FRAME;
        Vec2 to = route[next] - pen;
        double d = Length(to);
        pen = d <= step ? route[next] : pen + to * (step / d);
        t += FRAME;
        if (Distance(pen, route[next]) < REACHED) ++next;
    }
    return t;
}

namespace {

// Trims an element's full-flag alpha to its bounding box.
void Trim(const Image& full, CutElement& e) {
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
            d[0] = d[1] = d[2] = 255;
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
            if (df < bestD) bestD = df, best = i, reverse = false;
            if (dr < bestD) bestD = dr, best = i, reverse = true;
        }
        used[best] = 1;
        if (reverse) {
            std::reverse(chains[best].sprite.begin(), chains[best].sprite.end());
            std::reverse(chains[best].pen.begin(), chains[best].pen.end());
        }
        at = chains[best].pen.back();
        out.push_back(std::move(chains[best]));
    }
    return out;
}

CutElement LineElement(const std::string& name, const std::vector<Outline>& outlines, const CutParams& p, int w, int h) {
    CutElement e;
    e.name = name;
    e.isLine = true;
    std::vector<Polyline> strokes;
    for (const Outline& o : outlines) strokes.push_back(o.sprite);
    Canvas canvas(w, h);
    canvas.StrokePolylines(strokes, p.lineWidthPx, 1, 1, 1);
    Trim(canvas.ToImage(), e);
    for (const Outline& o : outlines)
        for (const Vec2& v : o.pen)
            if (e.path.empty() || !(e.path.back() == v)) e.path.push_back(v);
    return e;
}

Mask SpriteMask(const CutElement& e) {
    Mask m(e.sprite.width, e.sprite.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) m.Set(x, y, e.sprite.At(x, y)[3] > 127);
    return m;
}

Polyline Shift(const Polyline& path, const CutElement& e) {
    Polyline out;
    for (const Vec2& v : path) out.push_back({v.x - e.rectX, v.y - e.rectY});
    return out;
}

}  // namespace

FlagCut CutFlag(const Image& source, const CutParams& p) {
    const int w = source.width, h = source.height;
    FlagCut cut;
    cut.labels = QuantizeFlag(source, p.palette);

    // Border first: a rectangle just inside the picture's edge.
    double inset = p.lineWidthPx / 2;
    Polyline border{{inset, inset}, {w - inset, inset}, {w - inset, h - inset}, {inset, h - inset}, {inset, inset}};
    cut.elements.push_back(LineElement("_line0", {{border, border}}, p, w, h));

    std::vector<Outline> chains;
    for (Polyline& c : TraceBoundaries(cut.labels)) {
        Polyline smooth = SmoothPolyline(c, p.smoothRadius, p.smoothPasses);
        chains.push_back({SimplifyPolyline(smooth, p.simplifyTolerancePx), SimplifyPolyline(smooth, p.penTolerancePx)});
    }
    if (!chains.empty()) {
        chains = Tour(std::move(chains));
        double total = 0;
        for (const Outline& c : chains) total += PolylineLength(c.sprite);
        int groups = std::clamp(int(std::ceil(total / p.pixelsPerUnit / p.lineElementLength)), 1, p.maxInnerLineElements);
        // Consecutive stretches of the tour, of about equal outline length.
        size_t next = 0;
        double done = 0;
        for (int g = 0; g < groups; ++g) {
            std::vector<Outline> group;
            double goal = total * (g + 1) / groups;
            while (next < chains.size() && (done < goal - 1e-9 || g == groups - 1)) {
                done += PolylineLength(chains[next].sprite);
                group.push_back(chains[next++]);
            }
            if (!group.empty()) cut.elements.push_back(LineElement("_line" + std::to_string(cut.elements.size()), group, p, w, h));
        }
    }
    for (size_t j = 0; j < cut.elements.size(); ++j) cut.elements[j].sortingOrder = LINE_ORDER_BASE + ORDER_STEP * int(j);

    for (size_t k = 0; k < cut.labels.palette.size(); ++k) {
        Mask region(w, h);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (cut.labels.At(x, y) == k) {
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
                d[0] = d[1] = d[2] = 255;
                if (region.Get(x, y)) d[3] = 255, ++e.pixels;
            }
        e.path = SweepRegion(region, p.BrushWidthColorPx());
        e.coverage = Coverage(region, PaintPath(e.path, p.BrushWidthColorPx(), w, h));
        cut.elements.push_back(std::move(e));
    }

    for (CutElement& e : cut.elements) {
        Polyline route;
        for (const Vec2& v : e.path) route.push_back(v * (1 / p.pixelsPerUnit));
        e.pathLength = PolylineLength(route);
        e.drawSeconds = DrawSeconds(route, e.isLine ? p.lineSpeed : p.colorSpeed);
        if (e.isLine) e.coverage = Coverage(SpriteMask(e), PaintPath(Shift(e.path, e), p.BrushWidthLinePx(), e.sprite.width, e.sprite.height));
    }

    std::vector<PlacedSprite> placed;
    for (const CutElement& e : cut.elements)
        placed.push_back({&e.sprite, e.rectX, e.rectY, e.isLine, e.isLine ? Rgb{0, 0, 0} : cut.labels.palette[e.colorIndex]});
    Mask lineMask;
    cut.composite = Compose(w, h, placed, &lineMask);
    cut.agreement = Agreement(source, cut.composite, lineMask, p.agreeDistance);
    cut.lineShare = double(lineMask.Count()) / (double(w) * h);
    return cut;
}

Image Compose(int w, int h, const std::vector<PlacedSprite>& sprites, Mask* lineMask) {
    Image out(w, h);
    if (lineMask) *lineMask = Mask(w, h);
    // Colours first, then the line art over them, as the sorting orders layer them.
    for (int pass = 0; pass < 2; ++pass)
        for (const PlacedSprite& s : sprites) {
            if (s.isLine != (pass == 1)) continue;
            for (int y = 0; y < s.sprite->height; ++y)
                for (int x = 0; x < s.sprite->width; ++x) {
                    int fx = s.x + x, fy = s.y + y;
                    if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
                    int a = s.sprite->At(x, y)[3];
                    if (a == 0) continue;
                    uint8_t* d = out.At(fx, fy);
                    for (int c = 0; c < 3; ++c) d[c] = uint8_t((s.color[c] * a + d[c] * (255 - a) + 127) / 255);
                    d[3] = uint8_t(a + (d[3] * (255 - a) + 127) / 255);
                    if (s.isLine && lineMask) lineMask->Set(fx, fy);
                }
        }
    return out;
}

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
