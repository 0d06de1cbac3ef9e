#pragma once
// Renderer internals: a sprite's quad in world space (sprite renderers, masks, particles).
#include <cmath>

#include "engine/render/Bounds.h"
#include "engine/render/Sprite.h"
#include "engine/render/detail/FrameData.h"

namespace detail {

// Corners in order bottom-left, top-left, top-right, bottom-right.
inline void WriteSpriteQuad(Vertex* v, const Sprite& s, const Matrix4& m, uint32_t rgba, bool flipX = false,
                            bool flipY = false) {
    Vector2 lo = s.localMin(), hi = s.localMax();
    Rect uv = s.uvRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // 2D affine part of the matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
    float a = m[0][0], bb = m[0][1], c = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];
    auto put = [&](Vertex& out, float x, float y, float u, float vv) {
        out.x = a * x + c * y + tx;
        out.y = bb * x + d * y + ty;
        out.u = u;
        out.v = vv;
        out.rgba = rgba;
    };
    put(v[0], lo.x, lo.y, u0, v0);
    put(v[1], lo.x, hi.y, u0, v1);
    put(v[2], hi.x, hi.y, u1, v1);
    put(v[3], hi.x, lo.y, u1, v0);
}

inline Bounds SpriteWorldBounds(const Sprite& s, const Matrix4& m) {
    // Centre and half-size taken through the affine transform: exactly the box around the four
    // corners Emit writes, at a quarter of the work (culling asks this of every sprite each frame).
    Vector2 lo = s.localMin(), hi = s.localMax();
    Vector2 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    Vector3 center(m * Vector4(c.x, c.y, 0, 1));
    Vector3 ext(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y, std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y,
                std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y);
    Bounds b;
    b.center = center;
    b.extents = ext;
    return b;
}

}  // namespace detail
