#include "engine/render/RenderComponent.h"

#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/RenderModule.h"

// Registered in creation order, which is also instance-id order: the renderer relies on it to
// keep equal sorting orders in creation order without sorting them.
void RenderComponent::Join() {
    module = detail::RenderModule::Current();
    if (!module) return;
    registryIndex = module->renderers.size();
    module->renderers.push_back(this);
}

RenderComponent::RenderComponent() { Join(); }
RenderComponent::RenderComponent(const RenderComponent& o)
    : Component(o), sortingOrder(o.sortingOrder), maskInteraction(o.maskInteraction) {
    Join();
}
RenderComponent::~RenderComponent() {
    if (!module) return;
    auto& reg = module->renderers;
    size_t& dead = module->deadRenderers;
    if (registryIndex < reg.size() && reg[registryIndex] == this) {
        reg[registryIndex] = nullptr;
        ++dead;
    }
    if (dead > 256 && dead * 2 > reg.size()) {
        size_t k = 0;
        for (size_t i = 0; i < reg.size(); ++i)
            if (reg[i]) {
                reg[i]->registryIndex = k;
                reg[k++] = reg[i];
            }
        reg.resize(k);
        dead = 0;
    }
}

void RenderComponent::CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) {
    out.push_back({detail::MakeSortKey(int64_t(sortingOrder) * 2, seq), this, 0});
}
