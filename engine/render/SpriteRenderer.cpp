/*
 * Draws a sprite as one tinted quad: the batch state comes from the texture, blend mode and mask
 * interaction, the corners from the object's matrix. Emit and bounds read sprite and transform on
 * every call, so changes need no notification.
 */
#include "engine/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/SnapshotJson.h"
#include "engine/render/detail/SpriteQuad.h"

Bounds SpriteRenderer::bounds() const {
    // Without a sprite the object's position still serves; without a transform, zero.
    if (!sprite || !transform()) return Bounds(transform() ? transform()->position() : Vector3(0), Vector3(0));
    return detail::SpriteWorldBounds(*sprite, transform()->localToWorldMatrix());
}

void SpriteRenderer::Emit(detail::FrameBuilder& b, const detail::RenderItem&) {
    if (!sprite) return;
    b.SetState(sprite->texture(), blend, b.StencilFor(maskInteraction));
    detail::WriteSpriteQuad(b.AddQuads(1), *sprite, transform()->localToWorldMatrix(), detail::PackColor(color), flipX,
                            flipY);
}

void SpriteRenderer::Describe(nlohmann::json& out) const {
    detail::DescribeRenderer(*this, out);
    out["sprite"] = sprite ? sprite->name : "";
    out["color"] = detail::ColorJson(color);
    out["alpha"] = detail::Round4(color.a);
}
