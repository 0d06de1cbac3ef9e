// Renderer behaviour that needs no GL: batching and stats, cameras, materials, particles, lines,
// overlays, and pointer input.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/FrameData.h"

namespace {
Camera* MakeCamera(Vector3 pos = {0, 0, -10}) {
    GameObject* g = GameObject::Create("Camera");
    g->transform->SetLocalPosition(pos);
    return g->AddComponent<Camera>();
}
SpriteRenderer* MakeSprite(const SpritePtr& s, int order = 0) {
    auto* sr = GameObject::Create("S")->AddComponent<SpriteRenderer>(s);
    sr->sortingOrder = order;
    return sr;
}
}  // namespace

TEST(RenderBatching, DrawCallsFollowTextureStencilAndOrder) {
    Screen::SetSize(540, 960);
    World world;
    Camera* cam = MakeCamera();
    auto atlas = std::make_shared<Texture>(64, 64), other = std::make_shared<Texture>(8, 8);
    auto a = Sprite::Create(atlas, Rect(0, 0, 32, 32)), b = Sprite::Create(atlas, Rect(32, 32, 32, 32));
    auto c = Sprite::Create(other);
    std::vector<SpriteRenderer*> all;
    for (int i = 0; i < 100; ++i) all.push_back(MakeSprite(i % 2 ? a : b, i % 5));  // one atlas, mixed orders
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 1);
    EXPECT_EQ(Renderer::stats().textureBinds, 1);
    EXPECT_EQ(Renderer::stats().vertices, 400);

    // Another texture at an order in the middle splits the run in two around it.
    MakeSprite(c, 2);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 3);
    EXPECT_EQ(Renderer::stats().textureBinds, 3);

    // A masked renderer needs its own stencil state; a mask adds its two stencil writes.
    all[50]->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto* mask = GameObject::Create("M")->AddComponent<SpriteMask>();
    mask->sprite = c;
    // As built (fill savings off); with them the closing write goes, as nothing after it tests
    // the stencil.
    Renderer::SetFillSaving(false);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().maskWrites, 2);
    EXPECT_EQ(Renderer::stats().drawCalls, 3 + 2 + 2);  // the masked one splits its run: +2, mask writes: +2
    Renderer::SetFillSaving(true);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().maskWrites, 1);
    EXPECT_EQ(Renderer::stats().drawCalls, 3 + 2 + 1);
    EXPECT_EQ(Renderer::stats().hiddenBatches, 1);

    // Disabled, inactive and culled renderers cost nothing.
    mask->SetEnabled(false);
    all[50]->SetEnabled(false);
    all[51]->gameObject->SetActive(false);
    all[52]->gameObject->layer = 4;
    cam->cullingMask = ~(1u << 4);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 3);
    EXPECT_EQ(Renderer::stats().vertices, 4 * (100 + 1 - 3));
}

TEST(RenderBatching, EqualOrdersKeepCreationOrderAcrossTextures) {
    World world;
    MakeCamera();
    auto t1 = std::make_shared<Texture>(4, 4), t2 = std::make_shared<Texture>(4, 4);
    auto s1 = Sprite::Create(t1), s2 = Sprite::Create(t2);
    for (int i = 0; i < 6; ++i) MakeSprite(i % 2 ? s1 : s2, 0);
    Renderer::BuildFrame();
    // Merging the equal textures would change which sprite covers which: every one is a draw.
    EXPECT_EQ(Renderer::stats().drawCalls, 6);
    const auto& batches = Renderer::frame().batches;
    for (size_t i = 0; i < batches.size(); ++i) EXPECT_EQ(batches[i].state.texture, (i % 2 ? t1 : t2).get()) << i;
}

TEST(RenderCamera, ScreenViewportWorldRoundTrips) {
    Screen::SetSize(540, 960);
    World world;
    Camera* cam = MakeCamera({1, 2, -10});
    cam->orthographicSize = 5;
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    struct Case { Vector3 screen, world; } cases[] = {
        {{270, 480, 10}, {1, 2, 0}},
        {{0, 0, 10}, {1 - 2.8125f, -3, 0}},
        {{540, 960, 10}, {1 + 2.8125f, 7, 0}},
        {{405, 240, 10}, {1 + 1.40625f, -0.5f, 0}},
    };
    for (auto& c : cases) {
        Vector3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_NEAR(w.z, 0, 1e-4f) << "z is the distance in front of the camera";
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    }
    // Turned a quarter: screen right is world up.
    cam->transform()->SetLocalEulerAngles({0, 0, 90});
    Vector3 w = cam->ViewportToWorldPoint({1, 0.5f, 0});
    EXPECT_NEAR(w.x, 1, 1e-4f);
    EXPECT_NEAR(w.y, 2 + 2.8125f, 1e-4f);
    // A viewport of the top half: its own aspect, its own pixel rect.
    cam->rect = {0, 0.5f, 1, 0.5f};
    EXPECT_FLOAT_EQ(cam->aspect(), 1.125f);
    EXPECT_EQ(cam->pixelRect(), (RectInt{0, 480, 540, 480}));
}

// Countries of a map: square meshes side by side, alternately plain and textured. Ordinary
// renderers keep creation order (a batch per change); disjoint ones of one order are grouped by
// draw state, but never across an ordinary renderer between them, and a material swap regroups.
TEST(RenderBatching, DisjointMeshesGroupByDrawStateWithinTheirRun) {
    Screen::SetSize(540, 960);
    World world;
    MakeCamera();
    auto flags = std::make_shared<Texture>(8, 8);
    auto ground = Material::Create(nullptr, Color(0.9f, 0.9f, 0.85f, 1)), flag = Material::Create(flags);
    auto square = Mesh::Create();
    square->vertices = {{0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}, {0, 0.1f, 0}};
    square->triangles = {0, 1, 2, 0, 2, 3};
    std::vector<MeshRenderer*> countries;
    for (int i = 0; i < 12; ++i) {
        GameObject* g = GameObject::Create("C" + std::to_string(i));
        g->transform->SetLocalPosition({-1.2f + 0.2f * i, 0, 0});
        g->AddComponent<MeshFilter>()->mesh = square;
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->SetSharedMaterial(i % 2 ? flag : ground);
        countries.push_back(mr);
    }
    struct Case { const char* what; bool disjoint; int breakAt; int drawCalls; } cases[] = {
        {"ordinary: creation order", false, -1, 12},
        {"disjoint: one batch per draw state", true, -1, 2},
        {"a sprite drawn between them splits the run", true, 6, 5},
    };
    auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4), Rect(0, 0, 4, 4));
    for (const auto& c : cases) {
        for (auto* mr : countries) mr->disjoint = c.disjoint;
        SpriteRenderer* between = nullptr;
        if (c.breakAt >= 0) {
            // Same order, created later: it draws after all of them unless it sits between in creation
            // order, so a fresh run of countries is made after it.
            between = MakeSprite(sprite);
            for (int i = c.breakAt; i < 12; ++i) {
                GameObject* copy = Instantiate(*countries[size_t(i)]->gameObject);
                copy->GetComponent<MeshRenderer>()->disjoint = true;
                countries[size_t(i)]->SetEnabled(false);
            }
        }
        Renderer::BuildFrame();
        EXPECT_EQ(Renderer::stats().drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(Renderer::stats().vertices, 12 * 4 + (between ? 4 : 0)) << c.what;
        if (between) {
            // The sprite's batch sits between the two runs' batches.
            const auto& batches = Renderer::frame().batches;
            ASSERT_EQ(batches.size(), 5u);
            EXPECT_EQ(batches[2].state.texture, sprite->texture().get());
        }
    }
}

TEST(RenderBatching, DisjointMaterialSwapRegroupsNextFrame) {
    Screen::SetSize(540, 960);
    World world;
    MakeCamera();
    auto flags = std::make_shared<Texture>(8, 8);
    auto ground = Material::Create(), flag = Material::Create(flags);
    auto square = Mesh::Create();
    square->vertices = {{0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}, {0, 0.1f, 0}};
    square->triangles = {0, 1, 2, 0, 2, 3};
    std::vector<MeshRenderer*> countries;
    for (int i = 0; i < 8; ++i) {
        GameObject* g = GameObject::Create("C" + std::to_string(i));
        g->transform->SetLocalPosition({-1.0f + 0.2f * i, 0, 0});
        g->AddComponent<MeshFilter>()->mesh = square;
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->disjoint = true;
        mr->SetSharedMaterial(ground);
        countries.push_back(mr);
    }
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 1);
    countries[3]->SetMaterial(flag);  // a revealed country
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 2);
    countries[5]->SetMaterial(flag);
    countries[6]->material()->color = Color(1, 0.5f, 0, 1);  // a blinking instance: still plain white texture
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().drawCalls, 2);
    EXPECT_EQ(Renderer::stats().textureBinds, 2);
    // Every country drawn once, whatever the grouping.
    EXPECT_EQ(Renderer::stats().vertices, 8 * 4);
    EXPECT_EQ(Renderer::stats().triangles, 8 * 2);
}

// A camera skips renderers whose bounds lie wholly outside its view (540x960, size 5: x within
// +-2.8125, y within +-5 around the camera). A mesh partly inside is drawn whole; moving or turning
// the camera, or editing a mesh, changes what is skipped from the next frame on.
TEST(RenderCulling, RenderersOutsideTheViewAreSkipped) {
    Screen::SetSize(540, 960);
    World world;
    Camera* cam = MakeCamera();
    auto flags = std::make_shared<Texture>(8, 8);
    auto ground = Material::Create(), flag = Material::Create(flags);
    auto square = Mesh::Create();  // bounds never recalculated: culling must look at the vertices
    square->vertices = {{0, 0, 0}, {0.4f, 0, 0}, {0.4f, 0.4f, 0}, {0, 0.4f, 0}};
    square->triangles = {0, 1, 2, 0, 2, 3};
    auto mesh = [&](const char* name, Vector3 at, const MaterialPtr& m) {
        GameObject* g = GameObject::Create(name);
        g->transform->SetLocalPosition(at);
        g->AddComponent<MeshFilter>()->mesh = square;
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->disjoint = true;
        mr->SetSharedMaterial(m);
        return mr;
    };
    mesh("inside", {0, 0, 0}, ground);
    mesh("inside flag", {-1, 1, 0}, flag);
    mesh("across the right edge", {2.6f, 0, 0}, flag);  // x 2.6..3.0
    mesh("right, off screen", {3.0f, 0, 0}, ground);    // x 3.0..3.4
    mesh("above, off screen", {0, 5.2f, 0}, flag);
    mesh("far right", {10, 0, 0}, flag);
    auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 4);  // 1x1 unit
    // A sprite is one quad, which the GPU clips for nothing: never skipped either.
    SpriteRenderer* farSprite = MakeSprite(sprite);
    farSprite->transform()->SetLocalPosition({10, 2, 0});
    // A line may draw past what its points say (joins), so it is never skipped.
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    line->SetPositions({{10, -2, 0}, {11, -2, 0}});

    Renderer::BuildFrame();
    const int lineVertices = Renderer::stats().vertices - 4 * 4;  // what the line adds, wherever it is
    ASSERT_GT(lineVertices, 0);

    struct Case { const char* what; Vector3 camAt; float turn; int drawn; int culled; int quadVertices; };
    const Case cases[] = {
        {"at the origin: three meshes (one across the edge), the sprite and the line", {0, 0, -10}, 0, 5, 3, 4 * 4},
        {"moved right: the far mesh comes back, the first ones go", {10, 0, -10}, 0, 3, 5, 2 * 4},
        {"turned a quarter: the view is 10 wide, so the right-hand meshes show", {0, 0, -10}, 90, 6, 2, 5 * 4},
        {"back again", {0, 0, -10}, 0, 5, 3, 4 * 4},
    };
    for (const Case& c : cases) {
        cam->transform()->SetLocalPosition(c.camAt);
        cam->transform()->SetLocalEulerAngles({0, 0, c.turn});
        Renderer::BuildFrame();
        EXPECT_EQ(Renderer::stats().renderers, c.drawn) << c.what;
        EXPECT_EQ(Renderer::stats().culled, c.culled) << c.what;
        EXPECT_EQ(Renderer::stats().vertices, c.quadVertices + lineVertices) << c.what;
    }

    // The visible disjoint meshes still group by draw state: ground, then both flags.
    line->SetEnabled(false);
    farSprite->SetEnabled(false);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().renderers, 3);
    EXPECT_EQ(Renderer::stats().vertices, 3 * 4);
    EXPECT_EQ(Renderer::stats().drawCalls, 2);

    // An edited mesh is judged by its new vertices: moved out of view, every square is skipped.
    for (auto& v : square->vertices) v.x += 20;
    square->MarkModified();
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().renderers, 0);
    EXPECT_EQ(Renderer::stats().vertices, 0);
}

TEST(RenderMaterial, InstanceIsCopiedOnceAndOutlivesReplacement) {
    World world;
    GameObject* g = GameObject::Create("Country");
    auto* mr = g->AddComponent<MeshRenderer>();
    auto ground = Material::Create(nullptr, Color(0.5f, 0.5f, 0.5f, 1));
    ground->name = "Ground";
    mr->SetSharedMaterial(ground);
    EXPECT_EQ(mr->sharedMaterial(), ground);
    MaterialPtr inst = mr->material();
    EXPECT_NE(inst, ground);
    EXPECT_EQ(inst->name, "Ground (Instance)");
    EXPECT_EQ(mr->material(), inst) << "second access: same instance";
    inst->color = Color(1, 0, 0, 1);
    EXPECT_EQ(ground->color, Color(0.5f, 0.5f, 0.5f, 1)) << "the shared material is untouched";

    auto flag = Material::Create();
    mr->SetMaterial(flag);
    EXPECT_EQ(mr->sharedMaterial(), flag);
    inst->color = Color(0, 1, 0, 1);  // a tween still holding the old instance writes harmlessly
    EXPECT_NE(mr->material(), inst);

    auto* copy = Instantiate(*g)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial(), mr->sharedMaterial());
    EXPECT_NE(copy->material(), mr->material()) << "each renderer makes its own instance";
}

TEST(RenderParticles, BurstsRatesLifetimesAndSeeds) {
    World world;
    auto make = [](uint32_t seed) {
        auto* ps = GameObject::Create("P")->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.looping = false;
        ps->main.duration = 1;
        ps->main.startLifetime = {4.0f, 5.0f};  // none dies while we count
        ps->main.startSpeed = {1, 3};
        ps->emission.rateOverTime = 20;
        ps->emission.bursts.push_back({0.5f, 30, 2, 0.25f});
        ps->shape.shapeType = ParticleShapeType::Circle;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = seed;
        return ps;
    };
    ParticleSystem* p = make(3);
    ParticleSystem* q = make(3);
    ParticleSystem* r = make(4);
    for (auto* ps : {p, q, r}) ps->Play();
    for (int i = 0; i < 29; ++i)  // to just before 0.5 s: 9 from the rate (one each 1/20 s)
        for (auto* ps : {p, q, r}) ps->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 9);
    ASSERT_EQ(p->particleCount(), q->particleCount());
    for (int i = 0; i < p->particleCount(); ++i)
        EXPECT_EQ(p->GetParticles()[i].position, q->GetParticles()[i].position) << "same seed, same particles";
    EXPECT_NE(p->GetParticles()[0].position, r->GetParticles()[0].position);

    p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 10 + 30) << "at 0.5 s: the tenth from the rate and the first burst";
    for (int i = 0; i < 14; ++i) p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 10 + 30 + 4) << "just before 0.75 s: the second burst is not due yet";
    p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 15 + 60) << "0.75 s: second burst";
    for (int i = 0; i < 15; ++i) p->Simulate(1.0f / 60);  // to 1 s
    EXPECT_FALSE(p->IsPlaying()) << "not looping: stops at its duration";
    EXPECT_EQ(p->particleCount(), 20 + 60) << "20 from the rate in one second, 60 from the bursts";
    for (int i = 0; i < 3 * 60 - 1; ++i) p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 80) << "none is older than 4 s yet";
    for (int i = 0; i < 2 * 60 + 1; ++i) p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 0) << "every particle dies within its lifetime";

    // Stop keeps what lives, Stop(true) clears.
    q->Stop();
    int before = q->particleCount();
    q->Simulate(0.01f);
    EXPECT_EQ(q->particleCount(), before);
    q->Stop(true);
    EXPECT_EQ(q->particleCount(), 0);
}

TEST(RenderParticles, SpriteShapeEmitsOnlyFromOpaqueTexels) {
    World world;
    auto tex = std::make_shared<Texture>(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) tex->SetPixel(x, y, Color::White());  // right half opaque
    auto* ps = GameObject::Create("P")->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->shape.shapeType = ParticleShapeType::Sprite;
    ps->shape.sprite = Sprite::Create(tex, Rect(0, 0, 20, 10), {0.5f, 0.5f}, 10);  // 2 x 1 units, centred
    ps->Emit(200);
    ASSERT_EQ(ps->particleCount(), 200);
    for (auto& pt : ps->GetParticles()) {
        EXPECT_GE(pt.position.x, 0.0f);
        EXPECT_LE(pt.position.x, 1.0f);
        EXPECT_LE(std::abs(pt.position.y), 0.5f);
    }
}

TEST(RenderLine, RibbonTrianglesForSegmentsJoinsAndCaps) {
    std::vector<detail::LineVertex> tris;
    detail::BuildLineTriangles({{0, 0}, {1, 0}}, false, 0.2f, 0.2f, 0, 0, tris);
    EXPECT_EQ(tris.size(), 6u) << "one quad";
    tris.clear();
    detail::BuildLineTriangles({{0, 0}, {1, 0}}, false, 0.2f, 0.2f, 0, 4, tris);
    EXPECT_EQ(tris.size(), 6u + 2 * 5 * 3) << "two half discs of 5 slices";
    tris.clear();
    detail::BuildLineTriangles({{0, 0}, {1, 0}, {1, 1}}, false, 0.2f, 0.2f, 3, 0, tris);
    EXPECT_EQ(tris.size(), 12u + 4 * 3) << "two quads and a round join of 4 slices";
    for (auto& v : tris) EXPECT_LE(glm::length(v.p - Vector2(1, 0)) - 0.1f, 1.0f + 1e-4f);
    tris.clear();
    detail::BuildLineTriangles({{0, 0}, {0, 0}}, false, 0.2f, 0.2f, 0, 0, tris);
    EXPECT_TRUE(tris.empty()) << "a dot without round caps draws nothing";
    detail::BuildLineTriangles({{0, 0}, {0, 0}}, false, 0.2f, 0.2f, 0, 2, tris);
    EXPECT_FALSE(tris.empty()) << "with round caps it is a disc";

    World world;
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    LogCapture log;
    line->SetPosition(3, {1, 1, 0});
    EXPECT_TRUE(log.ContainsSubstring("out of range"));
}

namespace {
struct TestOverlay : OverlayRenderer {
    int order;
    TexturePtr tex;
    explicit TestOverlay(int o) : order(o), tex(std::make_shared<Texture>(2, 2)) {}
    int overlaySortOrder() const override { return order; }
    void RenderOverlay(OverlayContext& ctx) override {
        UIVertex q[4] = {{{0, 0}, {0, 0}, Color::White()}, {{0, 10}, {0, 1}, Color::White()},
                         {{10, 10}, {1, 1}, Color::White()}, {{10, 0}, {1, 0}, Color::White()}};
        ctx.DrawQuads(tex, q, 1);
    }
};
}  // namespace

TEST(RenderOverlay, OverlaysDrawAfterCamerasBySortOrder) {
    World world;
    MakeCamera();
    MakeSprite(Sprite::Create(std::make_shared<Texture>(4, 4)));
    TestOverlay high(5), low(-1);
    Renderer::RegisterOverlay(&high);
    Renderer::RegisterOverlay(&low);
    Renderer::RegisterOverlay(&low);  // twice: still once
    Renderer::BuildFrame();
    Renderer::UnregisterOverlay(&high);
    Renderer::UnregisterOverlay(&low);
    const auto& f = Renderer::frame();
    ASSERT_EQ(f.passes.size(), 2u);
    ASSERT_EQ(f.passes[1].batchCount, 2u);
    EXPECT_EQ(f.batches[f.passes[1].firstBatch].state.texture, low.tex.get());
    EXPECT_EQ(f.batches[f.passes[1].firstBatch + 1].state.texture, high.tex.get());
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::frame().passes.size(), 1u) << "unregistered overlays are gone";
}

TEST(PlatformInput, EdgesLastOneFrameAndEventsWaitForTheNextFrame) {
    World world;
    Input::Reset();
    Input::InjectPress({10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0)) << "not before the next frame starts";
    world.Step(Time::STEP);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    EXPECT_EQ(Input::touchCount(), 1);
    world.Step(Time::STEP);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::InjectMove({30, 40});
    Input::InjectRelease({35, 45});
    world.Step(Time::STEP);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(35, 45, 0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step(Time::STEP);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);

    // Press and release before one frame: both edges in that frame, not held after it.
    Input::InjectPress({1, 1});
    Input::InjectRelease({1, 1});
    world.Step(Time::STEP);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A release without a press is no edge; other buttons are separate.
    Input::InjectRelease({1, 1});
    Input::InjectPress({1, 1}, 1);
    world.Step(Time::STEP);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
    Input::Reset();
}
