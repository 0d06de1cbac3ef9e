#pragma once
// Renderer internals: what the renderer keeps per world, so two worlds in one process never see
// each other's cameras, renderers or overlays. No compatibility promise.
//
// Cameras and renderers join the module of the world that is current when they are made (a
// template made in a world belongs to it too) and leave it when destroyed. A module that goes
// first (world teardown) lets go of the ones still alive, so they never touch it again.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/render/detail/FrameData.h"

class Camera;
class OverlayRenderer;
class RenderComponent;

namespace detail {

class RenderModule final : public WorldModule {
public:
    RenderModule();
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    static RenderModule* Current();  // of the current world, made on first use; null without a world
    static RenderModule* Find();     // null until something rendered in the current world

    ModulePhase Phase() const override { return ModulePhase::Render; }

    // Seeds particle systems that use the automatic seed; the stream starts from the seed set by
    // ParticleSystem::SeedAutoRandom (12345 until then).
    uint32_t NextParticleSeed() { return particleSeeds(); }
    void SeedParticles(uint32_t seed) { particleSeeds.seed(seed); }
    static void SetDefaultParticleSeed(uint32_t seed);
    static uint32_t DefaultParticleSeed();

    struct OverlayEntry {
        OverlayRenderer* overlay;
        uint64_t seq;
    };

    std::vector<Camera*> cameras;             // creation order
    std::vector<RenderComponent*> renderers;  // creation order; a destroyed one leaves a null until compacted
    size_t deadRenderers = 0;
    std::vector<OverlayEntry> overlays;
    uint64_t overlaySeq = 0;
    Event<Camera*> preRender;
    Event<Camera*> postRender;
    FrameData frame;  // the last built frame

private:
    std::mt19937 particleSeeds;
};

}  // namespace detail
