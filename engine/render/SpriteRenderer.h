#pragma once
// Draws a sprite at its object's transform, tinted by color.
#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

class SpriteRenderer : public ComponentT<SpriteRenderer, RenderComponent>, public ISnapshotSource {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;          // null draws nothing
    Color color = Color::White();  // multiplies the texels
    bool flipX = false, flipY = false;
    BlendMode blend = BlendMode::Alpha;

    const char* SnapshotKey() const override { return "SpriteRenderer"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;
    // Not culled: one quad costs the GPU nothing to clip, and asking every sprite for its box
    // each frame cost more than it saved.
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;
};
