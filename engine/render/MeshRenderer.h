#pragma once
// Draws the MeshFilter's mesh on the same object with a material.
//
//   SetSharedMaterial(m) / SetMaterial(m): the renderer draws with m itself (shared).
//   material(): the renderer's own instance; the first call after a change copies the current
//               material, later calls return the same copy. Changing it touches only this renderer.
// An instance handed out stays valid after the renderer moves on to another material, so a
// tween still holding it keeps running harmlessly on a material nobody draws.
#include "engine/render/Material.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"

class MeshRenderer : public ComponentT<MeshRenderer, RenderComponent>, public ISnapshotSource {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o);

    const MaterialPtr& sharedMaterial() const { return current; }
    void SetSharedMaterial(MaterialPtr m);
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    const MaterialPtr& material();  // own instance, copied on first access

    const char* SnapshotKey() const override { return "MeshRenderer"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;  // world space, of the mesh's corners
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;

private:
    MaterialPtr current;
    bool ownsInstance = false;
    bool warnedBadMesh = false;  // one log line, not one a frame
};
