#pragma once
// Renderer internals: the CPU-built frame that DrawFrame sends to GL. No compatibility promise.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

class RenderComponent;

namespace detail {

struct Vertex {
    float x, y;    // world units (cameras) or pixels (overlays)
    float u, v;
    uint32_t rgba;  // r in the lowest byte
};

inline uint32_t PackColor(const Color& c) {
    auto ch = [](float v) -> uint32_t { return static_cast<uint32_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

// Growable array of trivially copyable values that does not zero what it hands out.
template <class T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    ~PodBuffer() { std::free(ptr); }
    T* Grow(size_t n) {
        if (count + n > cap) [[unlikely]] {
            size_t c = cap ? cap : 1024;
            while (c < count + n) c *= 2;
            ptr = static_cast<T*>(std::realloc(ptr, c * sizeof(T)));
            cap = c;
        }
        T* out = ptr + count;
        count += n;
        return out;
    }
    void Shrink(size_t n) { count = n < count ? count - n : 0; }
    void Clear() { count = 0; }
    size_t size() const { return count; }
    T* data() { return ptr; }
    const T* data() const { return ptr; }
    T& operator[](size_t i) { return ptr[i]; }
    const T& operator[](size_t i) const { return ptr[i]; }

private:
    T* ptr = nullptr;
    size_t count = 0, cap = 0;
};

enum class StencilMode : uint8_t { None, TestInside, TestOutside, MaskAdd, MaskRemove };

struct DrawState {
    Texture* texture = nullptr;  // never null once built: white stands in
    BlendMode blend = BlendMode::Alpha;
    StencilMode stencil = StencilMode::None;
    float alphaCutoff = -1;  // texels with alpha <= cutoff are discarded (masks)
    bool hasClip = false;
    RectInt clip;
    bool operator==(const DrawState& o) const {
        return texture == o.texture && blend == o.blend && stencil == o.stencil && alphaCutoff == o.alphaCutoff &&
               hasClip == o.hasClip && (!hasClip || clip == o.clip);
    }
};

struct Batch {
    DrawState state;
    TexturePtr hold;  // keeps the texture alive until the frame is drawn
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;  // its vertices run up to the next batch's firstVertex
    bool opaque = false;       // every fragment it writes has alpha 1: drawn without blending
    bool hidden = false;       // changes no pixel the screen shows: not drawn
};

struct Pass {
    Matrix4 viewProj{1.0f};
    RectInt viewport;
    bool clearColor = false;
    bool clearStencil = true;  // cleared at the start of the pass: masks belong to one camera
    Color background;
    uint32_t firstBatch = 0, batchCount = 0;
};

// One sortable entry: a renderer, or one of a mask's two stencil edges.
struct RenderItem {
    uint64_t key;  // (order * 2 + phase) biased, then sequence
    RenderComponent* renderer;
    uint32_t sub;  // what the renderer should emit for this item (masks: add or remove; disjoint meshes: draw-state group)
    uint32_t flags = 0;
};
constexpr uint32_t ITEM_DISJOINT = 1;  // promised not to overlap the other disjoint items of its order

// Runs of consecutive disjoint items with the same order may draw in any order among themselves:
// each run is regrouped by `sub` (stable), so items of one draw state become one batch. Anything
// else between them ends the run, so they never move across an ordinary renderer.
void GroupDisjointRuns(std::vector<RenderItem>& sorted);

inline uint64_t MakeSortKey(int64_t order2, uint32_t seq) {
    // order2 = sortingOrder * 2 + phase, or a sentinel below/above every order.
    uint64_t biased = static_cast<uint64_t>(order2 + (int64_t(1) << 33));
    return (biased << 29) | (seq & ((1u << 29) - 1));
}
constexpr int64_t ORDER_FIRST = -(int64_t(1) << 33) + 1;  // before every renderer
constexpr int64_t ORDER_LAST = (int64_t(1) << 33) - 1;    // after every renderer

struct FrameData {
    PodBuffer<Vertex> vertices;
    PodBuffer<uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<Pass> passes;
    std::vector<RenderItem> items;  // scratch, reused between cameras and frames
    // Per camera slot: last frame's collected items and their sorted order. Scenes rarely change
    // order between frames, so an unchanged collection reuses the sort.
    struct SortCache {
        std::vector<RenderItem> collected, sorted;
    };
    std::vector<SortCache> sortCache;
    int width = 0, height = 0;
    bool fillSaved = false;     // SaveFill ran over this frame
    bool clearScreen = true;    // the black clear before the first pass
    RenderStats stats;
    void Clear() {
        vertices.Clear();
        indices.Clear();
        batches.clear();
        passes.clear();
        fillSaved = false;
        clearScreen = true;
        stats = {};
    }
    // Vertices of batch i: [batches[i].firstVertex, VertexEnd(i)).
    uint32_t VertexEnd(size_t i) const {
        return i + 1 < batches.size() ? batches[i + 1].firstVertex : static_cast<uint32_t>(vertices.size());
    }
};

// Fill savings over a built frame (FrameFill.cpp): batches whose fragments are all opaque are
// marked to draw without blending; a draw that cannot show (wholly under a later opaque quad,
// or every vertex clear) is hidden; a draw shown only inside masks is clipped to the masks' box;
// the clears that later opaque quads make needless are dropped, and a pass without masks keeps
// its stencil as it is.
void SaveFill(FrameData& f);

// Fragments the last built frame rasterises: every drawn triangle's area inside its viewport and
// scissor, mask writes included, clears not.
// perBatch, when given, gets each batch's share (0 for those not drawn).
FrameFill MeasureFill(const FrameData& f, std::vector<double>* perBatch = nullptr);

// What renderers write into: vertices and indices appended to the frame, merged into the current
// batch while the draw state stays the same.
class FrameBuilder {
public:
    explicit FrameBuilder(FrameData& f) : frame(f) {}

    // Starts (or continues) a batch for `state`; texture null means white.
    void SetState(const TexturePtr& texture, BlendMode blend, StencilMode stencil, float alphaCutoff = -1,
                  const RectInt* clip = nullptr) {
        // Hot path: the same state as the batch being filled (most sprites of an atlas).
        if (open && !clip && !current.hasClip && current.blend == blend && current.stencil == stencil &&
            current.alphaCutoff == alphaCutoff && current.texture == (texture ? texture.get() : Texture::White().get()))
            return;
        NewBatch(texture, blend, stencil, alphaCutoff, clip);
    }
    // Quads: 4 vertices each, indices 0-1-2, 0-2-3. Returns where to write the vertices.
    Vertex* AddQuads(size_t quadCount) {
        uint32_t base = static_cast<uint32_t>(frame.vertices.size());
        Vertex* v = frame.vertices.Grow(quadCount * 4);
        uint32_t* idx = frame.indices.Grow(quadCount * 6);
        for (size_t q = 0; q < quadCount; ++q, base += 4, idx += 6) {
            idx[0] = base;
            idx[1] = base + 1;
            idx[2] = base + 2;
            idx[3] = base;
            idx[4] = base + 2;
            idx[5] = base + 3;
        }
        Extend(quadCount * 6);
        return v;
    }
    // Vertices plus triangles indexing them from 0.
    Vertex* AddTriangles(size_t vertexCount, const uint32_t* indices, size_t indexCount);
    // Vertices; the caller writes indexCount indices relative to the returned base.
    Vertex* AddIndexed(size_t vertexCount, size_t indexCount, uint32_t*& indicesOut, uint32_t& baseOut);

    FrameData& frame;
    // Renderer-set context for the current camera.
    StencilMode StencilFor(SpriteMaskInteraction m) const {
        return m == SpriteMaskInteraction::VisibleInsideMask   ? StencilMode::TestInside
               : m == SpriteMaskInteraction::VisibleOutsideMask ? StencilMode::TestOutside
                                                                : StencilMode::None;
    }

private:
    void NewBatch(const TexturePtr& texture, BlendMode blend, StencilMode stencil, float alphaCutoff, const RectInt* clip);
    void Extend(size_t indexCount) {
        if (!open) NewBatch(nullptr, BlendMode::Alpha, StencilMode::None, -1, nullptr);
        frame.batches.back().indexCount += static_cast<uint32_t>(indexCount);
    }
    DrawState current;
    bool open = false;
    friend class ::Renderer;
    void EndPass() { open = false; }
};

}  // namespace detail
