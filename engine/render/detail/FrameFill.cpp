// Fill savings over a built frame, and the measure of what it rasterises. A software rasteriser
// (and a phone GPU) pays for every fragment, blended ones the most, so the frame is looked over
// once it is built: the batches keep their order and geometry, only how (and whether) each one
// is drawn changes. Nothing here may change a pixel of the result.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/detail/FrameData.h"

namespace detail {
namespace {

// Framebuffer pixels, float: x0 <= x1, y0 <= y1.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
};

// Whole pixels, half-open: columns x0..x1-1, rows y0..y1-1.
struct Pixels {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Within(const Pixels& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    long Area() const { return Empty() ? 0 : long(x1 - x0) * (y1 - y0); }
};
Pixels Meet(const Pixels& a, const Pixels& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Pixels FromRect(const RectInt& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// Pixels whose centre may lie in the box (a triangle inside it can reach no other).
Pixels Reach(const Box& b) {
    return {int(std::ceil(b.x0 - 0.5f)), int(std::ceil(b.y0 - 0.5f)), int(std::floor(b.x1 - 0.5f)) + 1,
            int(std::floor(b.y1 - 0.5f)) + 1};
}
// Pixels whose centre lies strictly inside the box (a rect quad over it draws every one of them).
Pixels Interior(const Box& b) {
    return {int(std::floor(b.x0 - 0.5f)) + 1, int(std::floor(b.y0 - 0.5f)) + 1, int(std::ceil(b.x1 - 0.5f)),
            int(std::ceil(b.y1 - 0.5f))};
}

// A pass's viewProj and viewport as one 2D affine map to framebuffer pixels (cameras are
// orthographic; vertices have z = 0).
struct ToScreen {
    float a, b, c, d, tx, ty;
    bool affine;
    explicit ToScreen(const Pass& p) {
        const Matrix4& m = p.viewProj;
        float sx = p.viewport.width * 0.5f, sy = p.viewport.height * 0.5f;
        a = m[0][0] * sx, b = m[0][1] * sy, c = m[1][0] * sx, d = m[1][1] * sy;
        tx = m[3][0] * sx + p.viewport.x + sx;
        ty = m[3][1] * sy + p.viewport.y + sy;
        affine = m[0][3] == 0 && m[1][3] == 0 && m[3][3] == 1;
    }
    Vector2 operator()(const Vertex& v) const { return {a * v.x + c * v.y + tx, b * v.x + d * v.y + ty}; }
    Box Of(float x0, float y0, float x1, float y1) const {
        Box out;
        for (int i = 0; i < 4; ++i) {
            Vertex v{i & 1 ? x1 : x0, i & 2 ? y1 : y0, 0, 0, 0};
            Vector2 s = (*this)(v);
            out.x0 = i ? std::min(out.x0, s.x) : s.x;
            out.x1 = i ? std::max(out.x1, s.x) : s.x;
            out.y0 = i ? std::min(out.y0, s.y) : s.y;
            out.y1 = i ? std::max(out.y1, s.y) : s.y;
        }
        return out;
    }
};

// Whether the batch is made of quads as AddQuads writes them (4 vertices, triangles 0-1-2, 0-2-3).
bool IsQuads(const FrameData& f, const Batch& bt, uint32_t vertexEnd) {
    uint32_t nv = vertexEnd - bt.firstVertex;
    if (nv == 0 || nv % 4 || bt.indexCount != nv / 4 * 6) return false;
    const uint32_t* idx = f.indices.data() + bt.firstIndex;
    for (uint32_t q = 0; q < nv / 4; ++q) {
        uint32_t base = bt.firstVertex + q * 4;
        const uint32_t* i = idx + q * 6;
        if (i[0] != base || i[1] != base + 1 || i[2] != base + 2 || i[3] != base || i[4] != base + 2 || i[5] != base + 3)
            return false;
    }
    return true;
}

Box QuadBox(const FrameData& f, const ToScreen& to, uint32_t first) {
    Box out;
    for (uint32_t i = 0; i < 4; ++i) {
        Vector2 s = to(f.vertices[first + i]);
        out.x0 = i ? std::min(out.x0, s.x) : s.x;
        out.x1 = i ? std::max(out.x1, s.x) : s.x;
        out.y0 = i ? std::min(out.y0, s.y) : s.y;
        out.y1 = i ? std::max(out.y1, s.y) : s.y;
    }
    return out;
}

// The quad at `first` as an upright rect in pixels, or false when it is turned or bent.
bool UprightRect(const FrameData& f, const ToScreen& to, uint32_t first, Box& out) {
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = to(f.vertices[first + i]);
    bool sidesUp = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y;
    bool sidesAcross = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
    if (!sidesUp && !sidesAcross) return false;
    out = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
    return true;
}

// One axis of an upright quad whose texture runs along the screen's axes: screen s0 < s1, with
// the world coordinate and texture coordinate at each end.
struct Axis {
    float s0, s1, w0, w1, t0, t1;
    float TexAt(float s) const { return s == s0 ? t0 : s == s1 ? t1 : t0 + (s - s0) * (t1 - t0) / (s1 - s0); }
    float ScreenAt(float t) const { return s0 + (t - t0) * (s1 - s0) / (t1 - t0); }
};
struct QuadMap {
    Axis x, y;
};

// The quad at `first` as an upright rect whose u runs along x and v along y, or false.
bool MapQuad(const FrameData& f, const ToScreen& to, uint32_t first, QuadMap& out) {
    const Vertex* v = &f.vertices[first];
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = to(v[i]);
    // Corners 0-1 up a side and 1-2 across (sprites), or 0-1 across and 1-2 up.
    bool up = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y && v[0].u == v[1].u &&
              v[2].u == v[3].u && v[0].v == v[3].v && v[1].v == v[2].v;
    bool across = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x && v[0].v == v[1].v &&
                  v[2].v == v[3].v && v[0].u == v[3].u && v[1].u == v[2].u;
    if (!up && !across) return false;
    int xa = 0, xb = up ? 2 : 1, ya = 0, yb = up ? 1 : 2;  // corners at the two x sides and y sides
    if (p[xa].x == p[xb].x || p[ya].y == p[yb].y) return false;
    if (p[xa].x > p[xb].x) std::swap(xa, xb);
    if (p[ya].y > p[yb].y) std::swap(ya, yb);
    out.x = {p[xa].x, p[xb].x, v[xa].x, v[xb].x, v[xa].u, v[xb].u};
    out.y = {p[ya].y, p[yb].y, v[ya].y, v[yb].y, v[ya].v, v[yb].v};
    return true;
}

// Where a middle rect of texels lies on screen for this quad, one texel in from its edge so that
// bilinear taps stay inside it; false when it misses the quad.
bool TexelsOnScreen(const QuadMap& q, const Texture& tex, Texture::TexelRect m, Box& out) {
    if (m.width < 3 || m.height < 3) return false;
    float w = float(tex.width()), h = float(tex.height());
    float u0 = (m.x + 1) / w, u1 = (m.x + m.width - 1) / w, v0 = (m.y + 1) / h, v1 = (m.y + m.height - 1) / h;
    if (q.x.t0 == q.x.t1 || q.y.t0 == q.y.t1) return false;
    float xa = q.x.ScreenAt(u0), xb = q.x.ScreenAt(u1), ya = q.y.ScreenAt(v0), yb = q.y.ScreenAt(v1);
    out = {std::max(std::min(xa, xb), q.x.s0), std::max(std::min(ya, yb), q.y.s0), std::min(std::max(xa, xb), q.x.s1),
           std::min(std::max(ya, yb), q.y.s1)};
    return out.x1 > out.x0 && out.y1 > out.y0;
}

// The pixels of a lone quad where its texels are all clear: drawing there changes nothing (a
// mask writes nothing, a blended draw leaves the pixel as it was). Empty when it has none.
Pixels HoleOf(const FrameData& f, const ToScreen& to, const Batch& bt) {
    QuadMap q;
    Box r;
    if (!bt.state.texture || !MapQuad(f, to, bt.firstVertex, q) ||
        !TexelsOnScreen(q, *bt.state.texture, bt.state.texture->ClearMiddle(0), r))
        return {};
    return Interior(r);
}

bool IsMaskWrite(const DrawState& s) { return s.stencil == StencilMode::MaskAdd || s.stencil == StencilMode::MaskRemove; }

// Where a batch may draw: its viewport and scissor.
Pixels ClipOf(const Pass& p, const Batch& bt) {
    Pixels vp = FromRect(p.viewport);
    return bt.state.hasClip ? Meet(vp, FromRect(bt.state.clip)) : vp;
}

struct BatchInfo {
    Box box;            // around its vertices, framebuffer pixels
    bool quads = false;
    bool known = false;      // the pass maps affinely, so the box holds
    bool fullAlpha = false;  // alpha-blended at full vertex alpha: opaque wherever its texels are
    bool oneColour = false;  // every vertex the same colour
    Pixels hole;             // where drawing it changes nothing: its clear middle, or no mask open there
};

// The draws of a pass that show only inside masks are clipped to the box around the masks then
// in the stencil; with no mask there, they show nothing.
void ClipToMasks(FrameData& f, const Pass& p, const ToScreen& to, std::vector<BatchInfo>& info) {
    struct Open {
        Box box;
        Pixels hole;  // where it wrote nothing
        bool operator==(const Open& o) const { return box == o.box; }
    };
    std::vector<Open> open;
    bool lost = false;  // a mask of unknown shape was added: its extent is not known
    for (uint32_t i = p.firstBatch; i < p.firstBatch + p.batchCount; ++i) {
        Batch& bt = f.batches[i];
        BatchInfo& in = info[i];
        if (bt.hidden) continue;
        uint32_t end = f.VertexEnd(i);
        if (bt.state.stencil == StencilMode::MaskAdd) {
            if (!in.known) lost = true;
            else if (in.quads) {
                Pixels hole = end - bt.firstVertex == 4 && bt.state.alphaCutoff >= 0 ? HoleOf(f, to, bt) : Pixels{};
                for (uint32_t v = bt.firstVertex; v < end; v += 4) open.push_back({QuadBox(f, to, v), hole});
            } else open.push_back({in.box, {}});
        } else if (bt.state.stencil == StencilMode::MaskRemove) {
            if (in.quads && in.known)
                for (uint32_t v = bt.firstVertex; v < end; v += 4)
                    if (auto it = std::find(open.begin(), open.end(), Open{QuadBox(f, to, v), {}}); it != open.end())
                        open.erase(it);
        } else if (bt.state.stencil == StencilMode::TestInside && !lost) {
            if (open.empty()) {
                bt.hidden = true;
                continue;
            }
            Box u = open[0].box;
            for (const Open& o : open)
                u = {std::min(u.x0, o.box.x0), std::min(u.y0, o.box.y0), std::max(u.x1, o.box.x1), std::max(u.y1, o.box.y1)};
            Pixels reach = Meet(Reach(u), ClipOf(p, bt));
            if (reach.Empty()) {
                bt.hidden = true;
                continue;
            }
            bt.state.hasClip = true;
            bt.state.clip = {reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0};
            // No open mask wrote inside the biggest hole if every other one that reaches it
            // left it clear too: the draw shows nothing there.
            Pixels hole;
            for (const Open& o : open)
                if (o.hole.Area() > hole.Area()) hole = o.hole;
            for (const Open& o : open) {
                Pixels over = Meet(hole, Reach(o.box));
                if (!over.Empty() && !over.Within(o.hole)) hole = {};
            }
            if (hole.Area() > in.hole.Area()) in.hole = hole;
        }
    }
}

// Keeps the biggest few covers: a cover hides what lies wholly inside it.
void AddCover(std::vector<Pixels>& covers, const Pixels& c) {
    constexpr size_t MOST = 16;
    if (c.Empty()) return;
    for (const Pixels& o : covers)
        if (c.Within(o)) return;
    std::erase_if(covers, [&](const Pixels& o) { return o.Within(c); });
    if (covers.size() < MOST) {
        covers.push_back(c);
        return;
    }
    auto smallest = std::min_element(covers.begin(), covers.end(),
                                     [](const Pixels& x, const Pixels& y) { return x.Area() < y.Area(); });
    if (smallest->Area() < c.Area()) *smallest = c;
}

bool Covered(const std::vector<Pixels>& covers, const Pixels& r) {
    for (const Pixels& c : covers)
        if (r.Within(c)) return true;
    return false;
}

// A lone quad partly under a cover is drawn around it instead: up to four quads over the rest of
// its pixels, split on whole pixels (never through a pixel's centre), each with the texture
// coordinates the whole quad has there. Worth it only for a good share of a big quad.
void Carve(FrameData& f, const ToScreen& to, Batch& bt, const BatchInfo& in, const Pixels& reach,
           const std::vector<Pixels>& covers) {
    constexpr long LEAST = 1024;  // pixels a carve must save
    if (!in.quads || !in.oneColour || bt.indexCount != 6 || to.b != 0 || to.c != 0 || reach.Area() < LEAST) return;
    Pixels best;
    for (const Pixels& c : covers) {
        Pixels m = Meet(c, reach);
        if (m.Area() > best.Area()) best = m;
    }
    if (best.Area() < std::max(LEAST, reach.Area() / 8)) return;
    QuadMap q;
    if (!MapQuad(f, to, bt.firstVertex, q)) return;
    const Axis &ax = q.x, &ay = q.y;
    auto worldX = [&](float sx) { return sx == ax.s0 ? ax.w0 : sx == ax.s1 ? ax.w1 : (sx - to.tx) / to.a; };
    auto worldY = [&](float sy) { return sy == ay.s0 ? ay.w0 : sy == ay.s1 ? ay.w1 : (sy - to.ty) / to.d; };
    struct Piece {
        float x0, y0, x1, y1;
    };
    float cx0 = float(best.x0), cx1 = float(best.x1), cy0 = float(best.y0), cy1 = float(best.y1);
    float midLo = std::max(cy0, ay.s0), midHi = std::min(cy1, ay.s1);
    Piece pieces[4];
    int n = 0;
    if (cy0 > ay.s0) pieces[n++] = {ax.s0, ay.s0, ax.s1, std::min(cy0, ay.s1)};
    if (cy1 < ay.s1) pieces[n++] = {ax.s0, std::max(cy1, ay.s0), ax.s1, ay.s1};
    if (midHi > midLo && cx0 > ax.s0) pieces[n++] = {ax.s0, midLo, std::min(cx0, ax.s1), midHi};
    if (midHi > midLo && cx1 < ax.s1) pieces[n++] = {std::max(cx1, ax.s0), midLo, ax.s1, midHi};
    uint32_t rgba = f.vertices[bt.firstVertex].rgba;
    uint32_t base = static_cast<uint32_t>(f.vertices.size());
    Vertex* v = f.vertices.Grow(size_t(n) * 4);
    uint32_t* idx = f.indices.Grow(size_t(n) * 6);
    bt.firstIndex = static_cast<uint32_t>(f.indices.size() - size_t(n) * 6);
    bt.indexCount = uint32_t(n) * 6;
    for (int k = 0; k < n; ++k, base += 4, v += 4, idx += 6) {
        const Piece& pc = pieces[k];
        float wx0 = worldX(pc.x0), wx1 = worldX(pc.x1), wy0 = worldY(pc.y0), wy1 = worldY(pc.y1);
        float u0 = ax.TexAt(pc.x0), u1 = ax.TexAt(pc.x1), v0 = ay.TexAt(pc.y0), v1 = ay.TexAt(pc.y1);
        v[0] = {wx0, wy0, u0, v0, rgba};
        v[1] = {wx0, wy1, u0, v1, rgba};
        v[2] = {wx1, wy1, u1, v1, rgba};
        v[3] = {wx1, wy0, u1, v0, rgba};
        const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int j = 0; j < 6; ++j) idx[j] = base + order[j];
    }
    ++f.stats.carvedBatches;
}

}  // namespace

void SaveFill(FrameData& f) {
    f.fillSaved = true;
    std::vector<BatchInfo> info(f.batches.size());

    // What each batch is: its box, whether every fragment is opaque, whether it can change a pixel.
    for (const Pass& p : f.passes) {
        ToScreen to(p);
        for (uint32_t i = p.firstBatch; i < p.firstBatch + p.batchCount; ++i) {
            Batch& bt = f.batches[i];
            if (bt.indexCount == 0) continue;
            uint32_t end = f.VertexEnd(i);
            if (end <= bt.firstVertex) continue;
            float x0 = f.vertices[bt.firstVertex].x, x1 = x0, y0 = f.vertices[bt.firstVertex].y, y1 = y0;
            uint32_t all = 0xffffffffu, any = 0;
            for (uint32_t v = bt.firstVertex; v < end; ++v) {
                const Vertex& vx = f.vertices[v];
                x0 = std::min(x0, vx.x), x1 = std::max(x1, vx.x);
                y0 = std::min(y0, vx.y), y1 = std::max(y1, vx.y);
                all &= vx.rgba;
                any |= vx.rgba;
            }
            BatchInfo& in = info[i];
            in.known = to.affine && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1);
            if (!in.known) continue;
            in.box = to.Of(x0, y0, x1, y1);
            in.quads = IsQuads(f, bt, end);
            in.oneColour = all == any;
            const DrawState& s = bt.state;
            if (IsMaskWrite(s)) {
                if (in.quads && end - bt.firstVertex == 4 && s.alphaCutoff >= 0) in.hole = HoleOf(f, to, bt);
                continue;
            }
            // Every vertex clear: blending (alpha or additive) leaves each pixel as it was.
            if ((any >> 24) == 0) {
                bt.hidden = true;
                continue;
            }
            in.fullAlpha = s.blend == BlendMode::Alpha && s.alphaCutoff < 0 && (all >> 24) == 255 && s.texture;
            bt.opaque = in.fullAlpha && s.texture->IsOpaque();
            // A lone quad's clear middle (an outline's inside) changes nothing when drawn.
            if (in.quads && end - bt.firstVertex == 4 && s.alphaCutoff < 0 && !bt.opaque) in.hole = HoleOf(f, to, bt);
        }
        ClipToMasks(f, p, to, info);
    }

    // From the last draw back: what a later opaque upright quad covers cannot show, nor can what
    // falls outside its viewport and scissor; a clear wholly covered is not needed.
    std::vector<Pixels> covers;
    for (size_t pi = f.passes.size(); pi-- > 0;) {
        Pass& p = f.passes[pi];
        ToScreen to(p);
        bool stencil = false;  // a draw of the pass uses the stencil
        bool tested = false;   // a later draw of the pass reads it
        for (uint32_t i = p.firstBatch + p.batchCount; i-- > p.firstBatch;) {
            Batch& bt = f.batches[i];
            const BatchInfo& in = info[i];
            if (bt.hidden || bt.indexCount == 0) continue;
            // A mask edge that no later draw of its pass tests (the last one closing, mostly).
            if (IsMaskWrite(bt.state) && !tested) {
                bt.hidden = true;
                continue;
            }
            Pixels clip = ClipOf(p, bt);
            if (in.known) {
                Pixels reach = Meet(Reach(in.box), clip);
                if (reach.Empty() || (!IsMaskWrite(bt.state) && Covered(covers, reach))) {
                    bt.hidden = true;
                    continue;
                }
            }
            if (bt.state.stencil != StencilMode::None) stencil = true;
            if (bt.state.stencil == StencilMode::TestInside || bt.state.stencil == StencilMode::TestOutside) tested = true;
            // Covers: opaque upright quads, and the opaque middles of full-alpha ones (cards).
            std::vector<Pixels> mine;
            if (in.known && in.quads && in.fullAlpha && bt.state.stencil == StencilMode::None) {
                for (uint32_t v = bt.firstVertex; v < f.VertexEnd(i); v += 4) {
                    Box r;
                    QuadMap q;
                    if (bt.opaque && UprightRect(f, to, v, r)) mine.push_back(Meet(Interior(r), clip));
                    else if (!bt.opaque && MapQuad(f, to, v, q) &&
                             TexelsOnScreen(q, *bt.state.texture, bt.state.texture->OpaqueMiddle(), r))
                        mine.push_back(Meet(Interior(r), clip));
                }
            }
            if (in.known) {
                // Mask writes matter under covers too (a later draw may test them): only their holes.
                std::vector<Pixels> around;
                if (!IsMaskWrite(bt.state)) around = covers;
                if (!in.hole.Empty()) around.push_back(in.hole);
                Carve(f, to, bt, in, Meet(Reach(in.box), clip), around);
            }
            for (const Pixels& c : mine) AddCover(covers, c);
        }
        p.clearStencil = stencil;
        if (p.clearColor && Covered(covers, FromRect(p.viewport))) {
            p.clearColor = false;
            ++f.stats.clearsSkipped;
        }
    }
    Pixels screen{0, 0, f.width, f.height};
    bool firstClearsAll = !f.passes.empty() && f.passes[0].clearColor && FromRect(f.passes[0].viewport).Within(screen) &&
                          screen.Within(FromRect(f.passes[0].viewport));
    f.clearScreen = !firstClearsAll && !Covered(covers, screen);
}

namespace {
// Area of a triangle's part inside a pixel rect (Sutherland-Hodgman, then the shoelace).
double ClippedArea(Vector2 a, Vector2 b, Vector2 c, const Pixels& r) {
    Vector2 buf[2][9];
    int n = 3;
    buf[0][0] = a, buf[0][1] = b, buf[0][2] = c;
    int cur = 0;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        auto inside = [&](Vector2 p) {
            switch (edge) {
                case 0: return p.x >= float(r.x0);
                case 1: return p.x <= float(r.x1);
                case 2: return p.y >= float(r.y0);
                default: return p.y <= float(r.y1);
            }
        };
        auto cross = [&](Vector2 p, Vector2 q) {
            float t = edge < 2 ? ((edge == 0 ? r.x0 : r.x1) - p.x) / (q.x - p.x) : ((edge == 2 ? r.y0 : r.y1) - p.y) / (q.y - p.y);
            return p + (q - p) * t;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            Vector2 p = buf[cur][i], q = buf[cur][(i + 1) % n];
            bool pin = inside(p), qin = inside(q);
            if (pin) buf[1 - cur][m++] = p;
            if (pin != qin && m < 9) buf[1 - cur][m++] = cross(p, q);
        }
        n = m;
        cur = 1 - cur;
    }
    double area = 0;
    for (int i = 0; i < n; ++i) {
        Vector2 p = buf[cur][i], q = buf[cur][(i + 1) % n];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::abs(area) * 0.5;
}
}  // namespace

FrameFill MeasureFill(const FrameData& f, std::vector<double>* perBatch) {
    FrameFill out;
    out.screenPixels = double(f.width) * f.height;
    if (perBatch) perBatch->assign(f.batches.size(), 0.0);
    for (const Pass& p : f.passes) {
        ToScreen to(p);
        for (uint32_t i = p.firstBatch; i < p.firstBatch + p.batchCount; ++i) {
            const Batch& bt = f.batches[i];
            if (bt.hidden || bt.indexCount == 0) continue;
            Pixels clip = Meet(ClipOf(p, bt), {0, 0, f.width, f.height});
            if (clip.Empty()) continue;
            double sum = 0;
            const uint32_t* idx = f.indices.data() + bt.firstIndex;
            for (uint32_t t = 0; t + 2 < bt.indexCount; t += 3)
                sum += ClippedArea(to(f.vertices[idx[t]]), to(f.vertices[idx[t + 1]]), to(f.vertices[idx[t + 2]]), clip);
            out.fragments += sum;
            if (perBatch) (*perBatch)[i] = sum;
            if (IsMaskWrite(bt.state)) out.maskFragments += sum;
        }
    }
    return out;
}

}  // namespace detail
