#pragma once
// Draws the MeshFilter's mesh on the same object with a material.
//
//   SetSharedMaterial(m) / SetMaterial(m): the renderer draws with m itself (shared).
//   material(): the renderer's own instance; the first call after a change copies the current
//               material, later calls return the same copy. Changing it touches only this renderer.
// An instance handed out stays valid after the renderer moves on to another material, so a
// tween still holding it keeps running harmlessly on a material nobody draws.
//
// The world-space vertices are kept from frame to frame and remade only when the transform, the
// mesh (its revision, see Mesh.h), the material or the material's colour or texture offset/scale
// change, so a still mesh costs a copy per frame.
//
// disjoint: a promise that this mesh never overlaps another disjoint mesh renderer of the same
// sortingOrder (tiles, the countries of a map). Consecutive disjoint renderers of one order may
// then be drawn in any order among themselves, and the renderer groups them by texture, blend
// and mask so they take one draw call per group instead of one per change of material.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"

class MeshRenderer : public ComponentT<MeshRenderer, RenderComponent>, public ISnapshotSource {
public:
    MeshRenderer();
    MeshRenderer(const MeshRenderer& o);
    ~MeshRenderer() override;

    bool disjoint = false;

    const MaterialPtr& sharedMaterial() const { return current; }
    void SetSharedMaterial(MaterialPtr m);
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    const MaterialPtr& material();  // own instance, copied on first access

    const char* SnapshotKey() const override { return "MeshRenderer"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;  // world space, of the mesh's corners
    bool CullingBounds(Bounds& out) const override;
    void CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) override;
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;

private:
    struct DrawCache;
    MaterialPtr current;
    bool ownsInstance = false;
    bool warnedBadMesh = false;  // one log line, not one a frame
    std::unique_ptr<DrawCache> cache;
    struct LocalBox {  // of the mesh's vertices, remade when the mesh or its revision changes
        MeshPtr mesh;
        uint64_t revision = 0;
        size_t vertexCount = 0;
        Vector2 lo{0, 0}, hi{0, 0};
    };
    mutable LocalBox localBox;
};
