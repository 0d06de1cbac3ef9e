/*
 * Finds the current world's render module through a one-entry cache, and cuts the links to a
 * module when it dies. With a world present, Current ends with a module, while Find may return
 * null.
 */
#include "engine/render/detail/RenderModule.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderComponent.h"

namespace detail {
namespace {
uint32_t defaultParticleSeed = 12345;
// Renderers look the module up as they are made; remember the last world's.
World* cachedWorld = nullptr;
RenderModule* cachedModule = nullptr;
}  // namespace

RenderModule::RenderModule() : particleSeeds(defaultParticleSeed) {}

// Cameras and renderers may outlive the module; a null pointer makes ~RenderComponent leave the
// registry alone.
RenderModule::~RenderModule() {
    for (Camera* c : cameras) c->module = nullptr;
    for (RenderComponent* r : renderers)
        if (r) r->module = nullptr;
    // Otherwise a new world at the same address would match the dead module.
    if (cachedModule == this) {
        cachedModule = nullptr;
        cachedWorld = nullptr;
    }
}

RenderModule* RenderModule::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (w == cachedWorld && cachedModule) return cachedModule;
    cachedModule = &w->Module<RenderModule>();
    cachedWorld = w;
    return cachedModule;
}

RenderModule* RenderModule::Find() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (w == cachedWorld && cachedModule) return cachedModule;
    RenderModule* m = w->FindModule<RenderModule>();
    if (m) {
        cachedModule = m;
        cachedWorld = w;
    }
    return m;
}

// Read by the constructor only, so existing modules keep their streams.
void RenderModule::SetDefaultParticleSeed(uint32_t seed) { defaultParticleSeed = seed; }
uint32_t RenderModule::DefaultParticleSeed() { return defaultParticleSeed; }

}  // namespace detail
