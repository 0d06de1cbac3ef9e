#include "engine/render/RenderComponent.h"

#include "engine/render/detail/FrameData.h"

std::vector<RenderComponent*>& RenderComponent::Registry() {
    static std::vector<RenderComponent*> all;
    return all;
}
size_t& RenderComponent::DeadCount() {
    static size_t dead = 0;
    return dead;
}

// Registered in creation order, which is also instance-id order: the renderer relies on it to
// keep equal sorting orders in creation order without sorting them.
RenderComponent::RenderComponent() {
    registryIndex = Registry().size();
    Registry().push_back(this);
}
RenderComponent::RenderComponent(const RenderComponent& o)
    : Component(o), sortingOrder(o.sortingOrder), maskInteraction(o.maskInteraction) {
    registryIndex = Registry().size();
    Registry().push_back(this);
}
RenderComponent::~RenderComponent() {
    auto& reg = Registry();
    if (registryIndex < reg.size() && reg[registryIndex] == this) {
        reg[registryIndex] = nullptr;
        ++DeadCount();
    }
    if (DeadCount() > 256 && DeadCount() * 2 > reg.size()) {
        size_t k = 0;
        for (size_t i = 0; i < reg.size(); ++i)
            if (reg[i]) {
                reg[i]->registryIndex = k;
                reg[k++] = reg[i];
            }
        reg.resize(k);
        DeadCount() = 0;
    }
}

void RenderComponent::CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) {
    out.push_back({detail::MakeSortKey(int64_t(sortingOrder) * 2, seq), this, 0});
}
