#include "engine/render/SpriteMask.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/SnapshotJson.h"
#include "engine/render/detail/SpriteQuad.h"

Bounds SpriteMask::bounds() const {
    if (!sprite || !transform()) return {};
    return detail::SpriteWorldBounds(*sprite, transform()->localToWorldMatrix());
}

// The stencil edges write only inside the quad, so a mask off screen changes no pixel of it.
bool SpriteMask::CullingBounds(Bounds& out) const {
    if (!sprite || !transform()) return false;
    out = detail::SpriteWorldBounds(*sprite, transform()->localToWorldMatrix());
    return true;
}

// The mask opens just after the renderers at its back order and closes just after those at its
// front order: phase 1 of an order sorts after every renderer (phase 0) of that order.
void SpriteMask::CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) {
    if (!sprite) return;
    int64_t open = detail::ORDER_FIRST, close = detail::ORDER_LAST;
    if (isCustomRangeActive) {
        if (frontSortingOrder <= backSortingOrder) return;  // empty range: affects nobody
        open = int64_t(backSortingOrder) * 2 + 1;
        close = int64_t(frontSortingOrder) * 2 + 1;
    }
    out.push_back({detail::MakeSortKey(open, seq), this, 0});
    out.push_back({detail::MakeSortKey(close, seq), this, 1});
}

void SpriteMask::Emit(detail::FrameBuilder& b, const detail::RenderItem& item) {
    b.SetState(sprite->texture(), BlendMode::Alpha,
               item.sub == 0 ? detail::StencilMode::MaskAdd : detail::StencilMode::MaskRemove, alphaCutoff);
    detail::WriteSpriteQuad(b.AddQuads(1), *sprite, transform()->localToWorldMatrix(), 0xffffffffu);
}

void SpriteMask::Describe(nlohmann::json& out) const {
    out["sprite"] = sprite ? sprite->name : "";
    out["alphaCutoff"] = detail::Round4(alphaCutoff);
    out["isCustomRangeActive"] = isCustomRangeActive;
    if (isCustomRangeActive) {
        out["frontSortingOrder"] = frontSortingOrder;
        out["backSortingOrder"] = backSortingOrder;
    }
}
