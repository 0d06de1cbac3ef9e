#pragma once
// Clips renderers to a sprite's shape through the stencil buffer. The mask itself is invisible.
// Texels with alpha > alphaCutoff are inside.
//
// Which renderers it affects (only those whose maskInteraction is not None, and only in cameras
// that see the mask's layer):
//   isCustomRangeActive false: every renderer of the camera;
//   isCustomRangeActive true:  renderers with backSortingOrder < sortingOrder <= frontSortingOrder.
// Several masks add up: VisibleInsideMask draws where any mask affecting its order covers the pixel.
#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

class SpriteMask : public ComponentT<SpriteMask, RenderComponent>, public ISnapshotSource {
public:
    SpritePtr sprite;
    float alphaCutoff = 0.2f;  // 0..1
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;  // inclusive
    int backSortingOrder = 0;   // exclusive

    const char* SnapshotKey() const override { return "SpriteMask"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;
    bool CullingBounds(Bounds& out) const override;
    void CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) override;
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;
};
