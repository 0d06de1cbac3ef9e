/*
 * Turns a list of points into a ribbon of triangles and writes it into the frame. Emit brings the
 * points into world space and drops z, then BuildLineTriangles makes segment quads, corner joins
 * and end caps in plain 2D, leaving each vertex with its share of the length and its place across
 * the width. Emit turns those two numbers into colour and texture coordinates. An empty line adds
 * nothing to the frame.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/SnapshotJson.h"

// Shrinking drops points from the end; growing keeps the old ones and adds zeros. A negative count
// empties the line.
void LineRenderer::SetPositionCount(int n) { points.resize(n < 0 ? 0 : size_t(n), Vector3(0)); }

void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i < 0 || i >= int(points.size())) {
        Debug::LogWarning("LineRenderer::SetPosition: index " + std::to_string(i) + " out of range (" +
                          std::to_string(points.size()) + " positions); call SetPositionCount first");
        return;
    }
    points[size_t(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= int(points.size())) return Vector3(0);
    return points[size_t(i)];
}

// Boxes the points in world space, then widens the box in x and y by half the larger end width,
// because the ribbon reaches that far either side of its centre line.
Bounds LineRenderer::bounds() const {
    if (points.empty()) return {};
    const Matrix4& m = transform()->localToWorldMatrix();
    auto world = [&](Vector3 p) { return useWorldSpace ? p : Vector3(m * Vector4(p, 1)); };
    Bounds b(world(points[0]), Vector3(0));
    for (auto& p : points) b.Encapsulate(world(p));
    float hw = widthMultiplier * std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vector3(hw, hw, 0);
    return b;
}

namespace detail {
namespace {
Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// Shared by round joins, caps and dots. Each slice is a separate triangle, with side 0.5 at the
// centre and 1 on the rim. A half circle with 2 steps gives 3 slices of 60 degrees.
void Fan(Vector2 c, float r, float a0, float a1, int steps, float t, std::vector<LineVertex>& out) {
    // Triangles from the centre over the arc a0 -> a1 (radians), `steps` + 1 slices.
    int n = steps + 1;
    for (int i = 0; i < n; ++i) {
        float s0 = a0 + (a1 - a0) * float(i) / float(n), s1 = a0 + (a1 - a0) * float(i + 1) / float(n);
        out.push_back({c, t, 0.5f});
        out.push_back({c + r * Vector2(std::cos(s0), std::sin(s0)), t, 1.0f});
        out.push_back({c + r * Vector2(std::cos(s1), std::sin(s1)), t, 1.0f});
    }
}
}  // namespace

void BuildLineTriangles(const std::vector<Vector2>& in, bool loop, float w0, float w1, int cornerVerts, int capVerts,
                        std::vector<LineVertex>& out) {
    // Drop repeated points: a zero-length segment has no direction.
    std::vector<Vector2> pts;
    // One spare place for the first point, which a loop appends again below.
    pts.reserve(in.size() + 1);
    for (const Vector2& p : in)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-6f) pts.push_back(p);
    // Closing takes at least three distinct points. Input that already ends on its first point is
    // not closed twice, but still counts as closed when more than three points remain.
    if (loop && pts.size() > 2 && glm::length(pts.front() - pts.back()) > 1e-6f) pts.push_back(pts.front());
    bool closed = loop && pts.size() > 3;

    // Distance walked up to each point, so width and colour follow length and not point index. For
    // (0,0), (3,0), (3,1) the distances are 0, 3, 4 and t is 0, 0.75, 1.
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    float total = along.empty() ? 0.0f : along.back();
    auto tAt = [&](size_t i) { return total > 0 ? along[i] / total : 0.0f; };
    auto halfW = [&](float t) { return 0.5f * (w0 + (w1 - w0) * t); };

    if (pts.size() == 1) {  // a dot: only round caps show it
        if (capVerts > 0) Fan(pts[0], halfW(0), 0, 2 * Mathf::PI, 2 * capVerts + 2, 0, out);
        return;
    }
    if (pts.size() < 2) return;

    // One quad a segment, as two triangles. Side 0 lies right of the direction of travel and side
    // 1 left, so the texture keeps its orientation along the line.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector2 d = glm::normalize(pts[i + 1] - pts[i]);
        Vector2 n = Perp(d);
        float ta = tAt(i), tb = tAt(i + 1);
        float ha = halfW(ta), hb = halfW(tb);
        LineVertex a0{pts[i] - n * ha, ta, 0}, a1{pts[i] + n * ha, ta, 1};
        LineVertex b0{pts[i + 1] - n * hb, tb, 0}, b1{pts[i + 1] + n * hb, tb, 1};
        out.insert(out.end(), {a0, a1, b1, a0, b1, b0});
    }

    // Joins: fill the wedge on the outer side of each corner.
    auto join = [&](Vector2 at, Vector2 din, Vector2 dout, float t) {
        // The sign tells the turn: positive is left, negative right. The dot product keeps a full
        // reversal, whose cross is also near zero, from passing as straight.
        float cross = din.x * dout.y - din.y * dout.x;
        if (std::fabs(cross) < 1e-6f && glm::dot(din, dout) > 0) return;  // straight on
        float h = halfW(t);
        // The outer side is on the left when the path turns right (cross < 0), else on the right.
        float sideSign = cross < 0 ? 1.0f : -1.0f;
        Vector2 nin = Perp(din) * sideSign, nout = Perp(dout) * sideSign;
        if (cornerVerts > 0) {
            float a0 = std::atan2(nin.y, nin.x), a1 = std::atan2(nout.y, nout.x);
            // Wrapped to within half a turn so the fan takes the short way round. From 170 to -170
            // degrees the raw difference is -340, which becomes 20.
            float delta = a1 - a0;
            while (delta > Mathf::PI) delta -= 2 * Mathf::PI;
            while (delta < -Mathf::PI) delta += 2 * Mathf::PI;
            Fan(at, h, a0, a0 + delta, cornerVerts, t, out);
            return;
        }
        Vector2 pin = at + nin * h, pout = at + nout * h;
        Vector2 bis = nin + nout;
        float len = glm::length(bis);
        // On a full reversal the two normals cancel and the bisector has no direction, so the
        // mitre is skipped.
        if (len > 1e-6f) {
            bis /= len;
            float cosHalf = glm::dot(bis, nin);
            if (cosHalf > 0.25f) {  // mitre up to 4x the half width, else bevel
                // For a right angle cosHalf is about 0.707, so the tip lies about 1.41 half widths
                // from the corner, where the two outer edges meet.
                Vector2 tip = at + bis * (h / cosHalf);
                out.insert(out.end(), {{at, t, 0.5f}, {pin, t, 1}, {tip, t, 1}});
                out.insert(out.end(), {{at, t, 0.5f}, {tip, t, 1}, {pout, t, 1}});
                return;
            }
        }
        out.insert(out.end(), {{at, t, 0.5f}, {pin, t, 1}, {pout, t, 1}});
    };
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        join(pts[i], glm::normalize(pts[i] - pts[i - 1]), glm::normalize(pts[i + 1] - pts[i]), tAt(i));
    if (closed)  // where the loop closes, back at the first point
        join(pts[0], glm::normalize(pts.back() - pts[pts.size() - 2]), glm::normalize(pts[1] - pts[0]), 0);

    // A closed line has no ends, so it gets a join at its first point instead of caps.
    if (capVerts > 0 && !closed) {
        Vector2 d0 = glm::normalize(pts[1] - pts[0]);
        Vector2 n0 = Perp(d0);
        float s = std::atan2(n0.y, n0.x);
        Fan(pts[0], halfW(0), s, s + Mathf::PI, capVerts, 0, out);  // around the back of the start
        Vector2 d1 = glm::normalize(pts[pts.size() - 1] - pts[pts.size() - 2]);
        // The normal is negated so that the half turn from it sweeps forward, past the last point.
        Vector2 n1 = -Perp(d1);
        float e = std::atan2(n1.y, n1.x);
        Fan(pts.back(), halfW(1), e, e + Mathf::PI, capVerts, 1, out);
    }
}
}  // namespace detail

void LineRenderer::Emit(detail::FrameBuilder& b, const detail::RenderItem&) {
    if (points.empty()) return;
    scratch.clear();
    const Matrix4& m = transform()->localToWorldMatrix();
    for (const Vector3& p : points) {
        Vector3 w = useWorldSpace ? p : Vector3(m * Vector4(p, 1));
        scratch.push_back({w.x, w.y});
    }
    // Kept between calls to reuse its memory; it must be cleared first because BuildLineTriangles
    // appends.
    static thread_local std::vector<detail::LineVertex> tris;
    tris.clear();
    detail::BuildLineTriangles(scratch, loop, widthMultiplier * startWidth, widthMultiplier * endWidth,
                               numCornerVertices, numCapVertices, tris);
    if (tris.empty()) return;
    Color tint = sharedMaterial ? sharedMaterial->color : Color::White();
    Vector2 uvScale = sharedMaterial ? sharedMaterial->mainTextureScale : Vector2(1);
    Vector2 uvOffset = sharedMaterial ? sharedMaterial->mainTextureOffset : Vector2(0);
    b.SetState(sharedMaterial ? sharedMaterial->mainTexture : nullptr,
               sharedMaterial ? sharedMaterial->blend : BlendMode::Alpha, b.StencilFor(maskInteraction));
    uint32_t* idx = nullptr;
    uint32_t base = 0;
    detail::Vertex* v = b.AddIndexed(tris.size(), tris.size(), idx, base);
    // Triangles share no vertices here, so the indices simply count up from base. The t value runs
    // along the texture's u and side along its v.
    for (size_t i = 0; i < tris.size(); ++i) {
        const auto& lv = tris[i];
        Color c = Color::Lerp(startColor, endColor, lv.t) * tint;
        v[i] = {lv.p.x, lv.p.y, lv.t * uvScale.x + uvOffset.x, lv.side * uvScale.y + uvOffset.y, detail::PackColor(c)};
        idx[i] = base + uint32_t(i);
    }
}

void LineRenderer::Describe(nlohmann::json& out) const {
    detail::DescribeRenderer(*this, out);
    out["positionCount"] = positionCount();
    // These are the stored positions, so they are local ones when useWorldSpace is false.
    if (!points.empty()) {
        out["first"] = {detail::Round4(points.front().x), detail::Round4(points.front().y)};
        out["last"] = {detail::Round4(points.back().x), detail::Round4(points.back().y)};
    }
    out["startColor"] = detail::ColorJson(startColor);
    out["endColor"] = detail::ColorJson(endColor);
}
