#pragma once
// Screen-space drawing after every world camera: the UI canvas implements OverlayRenderer and
// registers itself; each frame the renderer calls RenderOverlay on every registered overlay, lowest
// overlaySortOrder first (ties: registration order), and the overlay submits textured, tinted,
// alpha-blended quads in screen pixels (origin bottom-left). See engine/render/README.md.
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace detail {
class FrameBuilder;
}

struct UIVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;        // 0..1, v = 0 at the texture's bottom row
    Color color;       // multiplies the texel; straight (not premultiplied) alpha
};

class OverlayContext {
public:
    explicit OverlayContext(detail::FrameBuilder& b, int w, int h) : builder(b), screenWidth(w), screenHeight(h) {}
    int width() const { return screenWidth; }
    int height() const { return screenHeight; }

    // quadCount quads of 4 vertices each, corners in order around the quad (drawn as triangles
    // 0-1-2 and 0-2-3). texture null draws untextured. clip, when given, is a scissor rect in
    // screen pixels. Consecutive calls with the same texture and clip become one draw call.
    void DrawQuads(const TexturePtr& texture, const UIVertex* vertices, size_t quadCount,
                   const RectInt* clip = nullptr);
    // Indexed triangles, for shapes that are not quads (filled radial images...).
    void DrawTriangles(const TexturePtr& texture, const UIVertex* vertices, size_t vertexCount,
                       const uint32_t* indices, size_t indexCount, const RectInt* clip = nullptr);

private:
    detail::FrameBuilder& builder;
    int screenWidth, screenHeight;
};

class OverlayRenderer {
public:
    virtual ~OverlayRenderer() = default;
    virtual int overlaySortOrder() const { return 0; }
    virtual void RenderOverlay(OverlayContext& ctx) = 0;
};
