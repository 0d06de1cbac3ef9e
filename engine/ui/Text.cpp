/*
 * Turns a UTF-8 string into positioned glyph quads inside a rect and adds them to the canvas mesh.
 * The text is decoded to code points, broken into lines in whole pixels at the canvas's scale,
 * aligned, and converted back to canvas units. GetLayout keeps the result with a key of its inputs
 * and rebuilds when that key differs; with best fit it tries sizes from large to small.
 * PopulateMesh then transforms the quads and applies colour, which is not part of the key, so
 * fading text costs no new layout.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace {
// Bad lead bytes and sequences cut off by the end of the string give one U+FFFD per byte, so
// decoding always moves on: a final E2 82 gives two.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits and each later byte adds six: E2 82 AC gives
        // 2, then 0x82, then 0x20AC.
        char32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

struct LineGlyph {
    char32_t cp;
    int x;  // pen position, pixels from the line start
};
struct Line {
    std::vector<LineGlyph> glyphs;
    int width = 0;  // pixels, trailing spaces excluded
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Breaks `text` into lines of at most maxWidth pixels (< 0: no limit) at spaces, inside words
// when a word alone is too wide.
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int px, int maxWidth) {
    std::vector<Line> lines(1);
    struct Item {
        char32_t cp;
        int advance;
    };
    std::vector<Item> current;
    // Places the items in the last line and empties them, so a new line must be appended before
    // the next call. Trailing spaces are dropped, leading ones stay.
    auto finish = [&](std::vector<Item>& items) {
        Line& l = lines.back();
        size_t end = items.size();
        while (end > 0 && IsSpace(items[end - 1].cp)) --end;
        // Ink may reach past the pen on either side (a j's tail, an f's hook): count it, so
        // aligned ink stays inside the rect.
        int x = end > 0 ? std::max(0, -static_cast<int>(font.GetGlyph(items[0].cp, px).offset.x)) : 0;
        char32_t prev = 0;
        for (size_t i = 0; i < end; ++i) {
            auto& it = items[i];
            if (prev) x += font.Kerning(prev, it.cp, px);
            l.glyphs.push_back({it.cp, x});
            x += it.advance;
            prev = it.cp;
        }
        if (end > 0) {
            const Font::Glyph& last = font.GetGlyph(items[end - 1].cp, px);
            int inkRight = l.glyphs.back().x + static_cast<int>(last.offset.x + last.size.x);
            l.width = std::max(x, inkRight);
        }
        items.clear();
    };
    int width = 0;
    int lastBreak = -1;  // index in `current` just after the last space
    for (char32_t cp : text) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            finish(current);
            lines.emplace_back();
            width = 0;
            lastBreak = -1;
            continue;
        }
        const Font::Glyph& glyph = font.GetGlyph(cp, px);
        int adv = glyph.advance;
        int reach = std::max(adv, static_cast<int>(glyph.offset.x + glyph.size.x));  // ink past the advance
        // A space never starts a new line, even past the limit; if it ends up trailing, finish
        // drops it.
        if (IsSpace(cp)) {
            current.push_back({cp, adv});
            width += adv;
            lastBreak = static_cast<int>(current.size());
            continue;
        }
        // The non-empty check puts at least one glyph on every wrapped line, however narrow the
        // rect. With 30 px letters, a 10 px space and a limit of 100, "ab cd" reaches 100 at c; d
        // would make 130, so c is carried over and joined by d.
        if (maxWidth >= 0 && width + reach > maxWidth && !current.empty()) {
            std::vector<Item> carry;
            if (lastBreak > 0) {
                carry.assign(current.begin() + lastBreak, current.end());
                current.resize(static_cast<size_t>(lastBreak));
            }
            finish(current);
            lines.emplace_back();
            current = std::move(carry);
            width = 0;
            for (auto& it : current) width += it.advance;
            // The carried items start after the last space, so they hold no break point
            // themselves.
            lastBreak = -1;
        }
        current.push_back({cp, adv});
        width += adv;
    }
    finish(current);
    return lines;
}

// Both rely on TextAnchor being declared row by row: MiddleRight is 5, giving column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
}  // namespace

Text::Text() : font(Font::Body()) { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

// The cache is left out, so a copy lays itself out on first use. A new setting must be added here
// or clones lose it.
Text::Text(const Text& o)
    : Graphic(o), font(o.font), fontSize(o.fontSize), alignment(o.alignment), horizontalOverflow(o.horizontalOverflow),
      verticalOverflow(o.verticalOverflow), lineSpacing(o.lineSpacing), resizeTextForBestFit(o.resizeTextForBestFit),
      resizeTextMinSize(o.resizeTextMinSize), resizeTextMaxSize(o.resizeTextMaxSize), content(o.content) {}

namespace {
float CanvasScale(const Text& t) {
    Canvas* c = t.canvas();
    return c ? c->scaleFactor() : 1.0f;
}

struct Built {
    Text::Layout layout;
    bool fits = true;
};

// The glyph quads (on atlas pages) come only when the text fits or `always`: a trial size that
// does not fit needs none.
Built Build(Font& font, const std::u32string& text, int size, float scale, Rect rect, const Text& t, bool always) {
    Built b;
    int px = std::max(1, static_cast<int>(std::lround(size * scale)));
    b.layout.pixelSize = px;
    b.layout.fontSize = size;
    auto m = font.GetMetrics(px);
    // The small addition keeps a product such as 299.9999 from being floored to one pixel less.
    int rectW = static_cast<int>(std::floor(rect.width * scale + 0.001f));
    int rectH = static_cast<int>(std::floor(rect.height * scale + 0.001f));
    bool wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = BreakLines(font, text, px, wrap ? rectW : -1);
    int lineHeight = static_cast<int>(std::lround(m.lineSkip * t.lineSpacing));
    int body = m.height;
    // The first line takes the full font height and each further one a line step: 50 and 60 give
    // 170 for three lines.
    auto blockHeight = [&](int n) { return n <= 0 ? 0 : body + (n - 1) * lineHeight; };
    int kept = static_cast<int>(lines.size());
    // Tested before truncation, so best fit goes on to a smaller size instead of accepting dropped
    // lines.
    if (blockHeight(kept) > rectH) b.fits = false;
    if (t.verticalOverflow == VerticalWrapMode::Truncate)
        while (kept > 0 && blockHeight(kept) > rectH) --kept;
    int widest = 0;
    for (int i = 0; i < kept; ++i) widest = std::max(widest, lines[static_cast<size_t>(i)].width);
    if (widest > rectW) b.fits = false;
    int blockH = blockHeight(kept);
    b.layout.lines = kept;
    b.layout.size = {static_cast<float>(widest) / scale, static_cast<float>(blockH) / scale};
    if (!b.fits && !always) return b;
    int top;  // pixels above the rect's bottom edge
    // Measured upwards: a 40 px block in a 100 px rect gets top 100, 70 or 40.
    switch (Row(t.alignment)) {
        case 0: top = rectH; break;
        case 1: top = (rectH + blockH) / 2; break;
        default: top = blockH; break;
    }
    for (int i = 0; i < kept; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        int left = Column(t.alignment) == 0 ? 0 : Column(t.alignment) == 1 ? (rectW - line.width) / 2 : rectW - line.width;
        int baseline = top - m.ascent - i * lineHeight;
        for (auto& lg : line.glyphs) {
            const Font::Glyph& g = font.PlacedGlyph(lg.cp, px);
            // Glyphs without ink need no quad; their advance is already in the pen positions.
            if (!g.hasInk) continue;
            Vector2 minPx{static_cast<float>(left + lg.x) + g.offset.x, static_cast<float>(baseline) + g.offset.y};
            Rect r{rect.x + minPx.x / scale, rect.y + minPx.y / scale, g.size.x / scale, g.size.y / scale};
            b.layout.glyphs.push_back({r, g.uv, g.page});
        }
    }
    return b;
}
}  // namespace

// The key is compared on every call, so writing a public field directly is enough to trigger a new
// layout. The returned reference is to the cache, which a later call may overwrite.
const Text::Layout& Text::GetLayout() {
    auto* rt = rectTransform();
    Rect rect = rt ? rt->rect() : Rect{};
    float scale = CanvasScale(*this);
    Key key{font.get(), fontSize, resizeTextMinSize, resizeTextMaxSize, scale, lineSpacing, rect, alignment,
            horizontalOverflow, verticalOverflow, resizeTextForBestFit, content};
    if (hasCache && key == cachedKey) return cached;
    cachedKey = std::move(key);
    hasCache = true;
    cached = {};
    if (!font || scale <= 0) return cached;
    auto text = DecodeUtf8(content);
    if (!resizeTextForBestFit) {
        cached = Build(*font, text, fontSize, scale, rect, *this, true).layout;
        return cached;
    }
    // Raising hi to at least lo means the loop runs at least once, and the smallest size is built
    // with its glyphs even if it does not fit.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    for (int size = hi; size >= lo; --size) {
        Built b = Build(*font, text, size, scale, rect, *this, size == lo);
        if (b.fits || size == lo) {
            cached = std::move(b.layout);
            break;
        }
    }
    return cached;
}

// Uses fontSize even when best fit is on. The empty rect makes Build stop after measuring, before
// any glyph is placed; empty text still measures one line high.
Vector2 Text::PreferredSize() {
    if (!font) return {0, 0};
    float scale = CanvasScale(*this);
    Text probe(*this);
    probe.horizontalOverflow = HorizontalWrapMode::Overflow;
    probe.verticalOverflow = VerticalWrapMode::Overflow;
    return Build(*font, DecodeUtf8(content), fontSize, scale, Rect{0, 0, 0, 0}, probe, false).layout.size;
}

void Text::PopulateMesh(UiMesh& mesh, float groupAlpha) {
    if (!transform() || content.empty()) return;
    Color c = color * tint();
    c.a *= groupAlpha;
    if (c.a <= 0) return;
    const Layout& l = GetLayout();
    const Matrix4& m = transform()->localToWorldMatrix();
    bool axisAligned = std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f;
    for (auto& g : l.glyphs) {
        // Position and uv corners must keep the same order: lower-left, upper-left, upper-right,
        // lower-right.
        Vector2 local[4] = {g.rect.min(), {g.rect.xMin(), g.rect.yMax()}, g.rect.max(), {g.rect.xMax(), g.rect.yMin()}};
        Vector2 uv[4] = {g.uv.min(), {g.uv.xMin(), g.uv.yMax()}, g.uv.max(), {g.uv.xMax(), g.uv.yMin()}};
        UIVertex v[4];
        for (int i = 0; i < 4; ++i) {
            Vector4 w = m * Vector4(local[i], 0, 1);
            v[i] = {{w.x, w.y}, uv[i], c};
        }
        if (axisAligned) {  // whole pixels: the atlas texels land one to one
            // One shift for all four corners keeps the quad's size: edges at 10.4 and 30.4 move to
            // 10 and 30.
            Vector2 shift = glm::round(v[0].position) - v[0].position;
            for (auto& vert : v) vert.position += shift;
        }
        // Pages are looked up by the layout's pixel size, since best fit may have chosen another
        // size than fontSize.
        mesh.AddQuad(font->Page(l.pixelSize, g.page), v);
    }
}

// Reports the configured size, not the one best fit picked.
void Text::Describe(nlohmann::json& out) const {
    Graphic::Describe(out);
    out["text"] = content;
    out["fontSize"] = fontSize;
}
