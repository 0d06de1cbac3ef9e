/*
 * Turns draw calls into shared vertex and index arrays and a list of batches, each a range of
 * indices under one draw state. SetState comes first, because a new batch notes where its indices
 * will start; the Add calls then append geometry and lengthen that batch. The overlay calls keep
 * this order and fill in the vertices last, through the pointer they get back. GroupDisjointRuns
 * works apart from this, on the sorted items.
 */
#include "engine/render/detail/FrameData.h"
#include "engine/render/Overlay.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace detail {

void GroupDisjointRuns(std::vector<RenderItem>& sorted) {
    // Drops the 29 sequence bits, so items match on sorting order and phase alone.
    auto order = [](const RenderItem& it) { return it.key >> 29; };
    for (size_t i = 0; i < sorted.size();) {
        if (!(sorted[i].flags & ITEM_DISJOINT)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < sorted.size() && (sorted[end].flags & ITEM_DISJOINT) && order(sorted[end]) == order(sorted[i])) ++end;
        auto bySub = [](const RenderItem& a, const RenderItem& b) { return a.sub < b.sub; };
        // Stable, so items with equal subs keep their sequence: subs 2, 1, 2, 1 become 1, 1, 2, 2.
        if (!std::is_sorted(sorted.begin() + i, sorted.begin() + end, bySub))
            std::stable_sort(sorted.begin() + i, sorted.begin() + end, bySub);
        i = end;
    }
}

void FrameBuilder::NewBatch(const TexturePtr& texture, BlendMode blend, StencilMode stencil, float alphaCutoff,
                            const RectInt* clip) {
    const TexturePtr& tex = texture ? texture : Texture::White();
    DrawState s;
    s.texture = tex.get();
    s.blend = blend;
    s.stencil = stencil;
    s.alphaCutoff = alphaCutoff;
    if (clip) {
        s.hasClip = true;
        s.clip = *clip;
    }
    // Clipped states come here even when unchanged, since SetState's shortcut takes only unclipped
    // ones; this full comparison still lets them share a batch.
    if (open && s == current) return;
    current = s;
    open = true;
    Batch b;
    b.state = s;
    b.hold = tex;
    b.firstIndex = static_cast<uint32_t>(frame.indices.size());
    b.firstVertex = static_cast<uint32_t>(frame.vertices.size());
    frame.batches.push_back(std::move(b));
}

Vertex* FrameBuilder::AddTriangles(size_t vertexCount, const uint32_t* indices, size_t indexCount) {
    uint32_t base = 0;
    uint32_t* idx = nullptr;
    Vertex* v = AddIndexed(vertexCount, indexCount, idx, base);
    // With 100 vertices already in the frame, indices 0, 1, 2 are stored as 100, 101, 102.
    for (size_t i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
    return v;
}

Vertex* FrameBuilder::AddIndexed(size_t vertexCount, size_t indexCount, uint32_t*& indicesOut, uint32_t& baseOut) {
    baseOut = static_cast<uint32_t>(frame.vertices.size());
    // This pointer and the index one hold only until their buffer grows again, since realloc may
    // move it.
    Vertex* v = frame.vertices.Grow(vertexCount);
    indicesOut = frame.indices.Grow(indexCount);
    Extend(indexCount);
    return v;
}

}  // namespace detail

void OverlayContext::DrawQuads(const TexturePtr& texture, const UIVertex* vertices, size_t quadCount, const RectInt* clip) {
    if (!vertices || quadCount == 0) return;
    builder.SetState(texture, BlendMode::Alpha, detail::StencilMode::None, -1, clip);
    detail::Vertex* v = builder.AddQuads(quadCount);
    for (size_t i = 0; i < quadCount * 4; ++i)
        v[i] = {vertices[i].position.x, vertices[i].position.y, vertices[i].uv.x, vertices[i].uv.y,
                detail::PackColor(vertices[i].color)};
}

void OverlayContext::DrawTriangles(const TexturePtr& texture, const UIVertex* vertices, size_t vertexCount,
                                   const uint32_t* indices, size_t indexCount, const RectInt* clip) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    // Checked before SetState, so a bad shape leaves the frame untouched. With 4 vertices, index 3
    // passes and 4 does not.
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            Debug::LogWarning("OverlayContext::DrawTriangles: index out of range, shape skipped");
            return;
        }
    builder.SetState(texture, BlendMode::Alpha, detail::StencilMode::None, -1, clip);
    detail::Vertex* v = builder.AddTriangles(vertexCount, indices, indexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        v[i] = {vertices[i].position.x, vertices[i].position.y, vertices[i].uv.x, vertices[i].uv.y,
                detail::PackColor(vertices[i].color)};
}
