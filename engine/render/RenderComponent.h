#pragma once
// Base of everything a Camera draws: sorting order, mask interaction, blend. Every live renderer
// is known to the Renderer of the world it was made in, from construction to destruction; it is
// drawn while it is active and enabled and its layer is in the camera's culling mask.
//
// Draw order inside a camera: sortingOrder (lower first), then creation order.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace detail {
class FrameBuilder;
class RenderModule;
struct RenderItem;
}  // namespace detail

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
enum class BlendMode { Alpha, Additive };

class RenderComponent : public Component {
public:
    ~RenderComponent() override;

    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    virtual Bounds bounds() const { return {}; }  // world space

    // A world box holding everything Emit would draw; false when the renderer cannot promise one.
    // A camera whose view lies wholly outside the box skips the renderer (culling).
    virtual bool CullingBounds(Bounds& out) const { return false; }

    // Renderer internals: how many sort items this renderer adds and what each one draws.
    virtual void CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq);
    virtual void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) = 0;

protected:
    RenderComponent();
    RenderComponent(const RenderComponent& o);

protected:
    detail::RenderModule* OwnerModule() const { return module; }

private:
    friend class detail::RenderModule;
    void Join();
    detail::RenderModule* module = nullptr;  // of the world it was made in; null without one
    size_t registryIndex = 0;
};
