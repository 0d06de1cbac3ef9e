// Two worlds in one process: each has its own cameras, renderers, overlays, camera events and
// particle seeds, also while the other is alive and whichever goes first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {
struct CountingOverlay : OverlayRenderer {
    int drawn = 0;
    void RenderOverlay(OverlayContext&) override { ++drawn; }
};

// One camera and `sprites` sprites in the current world, an overlay, and a pre-render listener.
struct Stage {
    Camera* camera = nullptr;
    CountingOverlay overlay;
    int preRenders = 0;
    explicit Stage(int sprites) {
        GameObject* g = GameObject::Create("Camera");
        g->transform->SetLocalPosition({0, 0, -10});
        camera = g->AddComponent<Camera>();
        auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4));
        for (int i = 0; i < sprites; ++i) GameObject::Create("S")->AddComponent<SpriteRenderer>(sprite);
        Renderer::RegisterOverlay(&overlay);
        Camera::onPreRender().AddListener(camera, [this](Camera*) { ++preRenders; });
    }
};
}  // namespace

TEST(RenderWorlds, EachWorldDrawsOnlyItsOwnCamerasRenderersAndOverlays) {
    Screen::SetSize(540, 960);
    auto a = std::make_unique<World>();
    Stage sa(2);
    auto b = std::make_unique<World>();
    Stage sb(1);

    Renderer::BuildFrame();  // b is current
    EXPECT_EQ(Renderer::stats().cameras, 1);
    EXPECT_EQ(Renderer::stats().renderers, 1);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{sb.camera});
    EXPECT_EQ(Camera::main(), sb.camera);
    EXPECT_EQ(sb.overlay.drawn, 1);
    EXPECT_EQ(sb.preRenders, 1);
    EXPECT_EQ(sa.overlay.drawn, 0);
    EXPECT_EQ(sa.preRenders, 0);

    b.reset();  // a is current again and finds its own frame
    ASSERT_EQ(World::Current(), a.get());
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().renderers, 2);
    EXPECT_EQ(Camera::main(), sa.camera);
    EXPECT_EQ(sa.overlay.drawn, 1);
    EXPECT_EQ(sa.preRenders, 1);

    // The older world goes first: the younger stays current and keeps all of its own.
    auto c = std::make_unique<World>();
    Stage sc(3);
    a.reset();
    ASSERT_EQ(World::Current(), c.get());
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().renderers, 3);
    EXPECT_EQ(Camera::main(), sc.camera);
    EXPECT_EQ(sc.overlay.drawn, 1);
    EXPECT_EQ(sc.preRenders, 1);
    c.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(RenderWorlds, AutomaticParticleSeedsStartAfreshInEveryWorld) {
    auto firstParticles = [](int playsBefore) {
        std::vector<Vector3> out;
        for (int i = 0; i <= playsBefore; ++i) {
            auto* ps = GameObject::Create("P")->AddComponent<ParticleSystem>();
            ps->main.playOnAwake = false;
            ps->shape.shapeType = ParticleShapeType::Circle;
            ps->Play();
            if (i == 0) {
                ps->Emit(5);
                for (auto& p : ps->GetParticles()) out.push_back(p.position);
            }
        }
        return out;
    };
    World a;
    auto inA = firstParticles(3);
    World b;  // a's stream has moved on; b's starts where a's did
    EXPECT_EQ(firstParticles(0), inA);
}
