#pragma once
// Geometry of one canvas for one frame, in screen pixels: runs of triangles that share a texture.
// Graphics append to it; the canvas hands the runs to the renderer's overlay in order.
#include <cstdint>
#include <vector>

#include "engine/render/Overlay.h"

struct UiMesh {
    struct Run {
        TexturePtr texture;  // null: untextured
        std::vector<UIVertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Run> runs;

    // Corners in order around the quad.
    void AddQuad(const TexturePtr& texture, const UIVertex corners[4]);
    // A fan around vertices[0].
    void AddFan(const TexturePtr& texture, const std::vector<UIVertex>& vertices);
    void Clear() { runs.clear(); }
    size_t VertexCount() const;
    void Submit(OverlayContext& ctx) const;

private:
    Run& RunFor(const TexturePtr& texture);
};
