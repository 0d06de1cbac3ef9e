// A frame of the world map with every country on screen (the pack's 256 country meshes, ~93k
// vertices): some plain ground, some revealed with their flags (all from the one flag atlas), one
// blinking with its own material instance, the borders between them, plus the plane sprite, its
// trail line and a popup canvas on top. Draw calls must stay at most 20; the engine's CPU cost of preparing the frame
// (BuildFrame) is timed apart from the whole frame through the driver (headless GL, llvmpipe).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/TextureAsset.h"
#include "game/map/world/MapBorders.h"
#include "game/scene/SceneMap.h"

#ifndef FLAGTRAIL_PACK_DIR
#error "FLAGTRAIL_PACK_DIR must name the build's content pack"
#endif

namespace {

constexpr int WIDTH = 1024, HEIGHT = 680;
constexpr int MAP_LAYER = 8;

struct Scene {
    std::unique_ptr<Platform> platform;
    bool gl = false;
    std::unique_ptr<World> world;
    ContentStore store;
    SceneMap::Countries map;
    GameObject* mapParent = nullptr;
    MaterialPtr blinking;  // the destination's own instance
    Camera* camera = nullptr;
    MapBorders* borders = nullptr;  // the lines between the countries, on in every frame below
    bool ok = false;
};

Scene& TheScene() {
    // Never destroyed: at exit the engine's own object table may already be gone.
    static Scene& s = *new Scene;
    static bool made = false;
    if (made) return s;
    made = true;
    Debug::SetConsoleEnabled(false);
    s.platform = CreateSdlPlatform();
    PlatformOptions o;
    o.width = WIDTH;
    o.height = HEIGHT;
    o.headless = true;
    s.gl = s.platform->Init(o) && s.platform->HasGL() && Renderer::InitGL();
    Screen::SetSize(WIDTH, HEIGHT);
    s.world = std::make_unique<World>("MapBench");
    s.store.SetRoot(FLAGTRAIL_PACK_DIR);
    TextureAsset::Register(s.store);
    s.mapParent = GameObject::Create("Map");
    s.map = SceneMap::BuildCountries(s.mapParent->transform, s.store, MAP_LAYER);
    if (!s.map.ok) return s;

    // The map camera framing the whole map.
    GameObject* camObj = GameObject::Create("MapCamera");
    Vector3 c = s.map.bounds.center, size = s.map.bounds.size();
    camObj->transform->SetLocalPosition({c.x, c.y, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->cullingMask = 1u << MAP_LAYER;
    cam->orthographicSize = std::max(size.y / 2, size.x / 2 / (float(WIDTH) / HEIGHT)) * 1.02f;
    s.camera = cam;

    // The borders, as the game's map draws them: over the countries, one mesh.
    GameObject* borders = GameObject::Create("Borders");
    borders->layer = MAP_LAYER;
    borders->AddComponent<MeshFilter>();
    borders->AddComponent<MeshRenderer>()->sortingOrder = SceneMap::COUNTRY_SORTING_ORDER + 1;
    s.borders = borders->AddComponent<MapBorders>();
    s.borders->mapCamera = cam;
    for (const SceneMap::MapCountry& country : s.map.countries)
        if (auto* f = country.object->GetComponent<MeshFilter>(); f && f->mesh)
            s.borders->AddOutline(*f->mesh, Vector2(country.object->transform->position()));
    s.borders->Rebuild();

    // Revealed countries: every other level country; one destination blinking.
    int revealed = 0;
    for (size_t i = 0; i < s.map.countries.size(); i += 2)
        if (!s.map.countries[i].level.empty()) s.map.countries[i].renderer->SetMaterial(s.map.countries[i].flag), ++revealed;
    for (auto& country : s.map.countries)
        if (country.name == "Canada") s.blinking = country.renderer->material();

    // The plane, its trail and a popup over them.
    auto planeTex = Texture::Solid(64, 64, Color::White());
    GameObject* plane = GameObject::Create("Plane");
    plane->layer = MAP_LAYER;
    plane->transform->SetLocalPosition({c.x, c.y, 0});
    plane->transform->SetLocalScale({8, 8, 1});
    plane->AddComponent<SpriteRenderer>(Sprite::Create(planeTex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 64))->sortingOrder = 20;
    GameObject* trail = GameObject::Create("Trail");
    trail->layer = MAP_LAYER;
    auto* line = trail->AddComponent<LineRenderer>();
    line->sortingOrder = 10;
    line->widthMultiplier = 2;
    std::vector<Vector3> points;
    for (int i = 0; i < 32; ++i) points.push_back({c.x - 200 + i * 6.0f, c.y + 40 * std::sin(i * 0.2f), 0});
    line->SetPositions(points);
    GameObject* canvas = CreateUiObject("PopupCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = CreateUiObject("Panel", canvas->transform);
    auto* rt = panel->GetComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({800, 600});
    panel->AddComponent<Image>()->color = Color(1, 1, 1, 0.9f);
    for (int i = 0; i < 3; ++i) {
        GameObject* b = CreateUiObject("Button", panel->transform);
        auto* brt = b->GetComponent<RectTransform>();
        brt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        brt->SetAnchoredPosition({-250.0f + 250 * i, -200});
        brt->SetSizeDelta({200, 100});
        b->AddComponent<Image>()->color = Color(0.2f, 0.6f, 0.3f, 1);
    }
    s.ok = s.blinking && revealed > 0;
    return s;
}

void Counters(benchmark::State& state) {
    const RenderStats& st = Renderer::stats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["textureBinds"] = st.textureBinds;
    state.counters["vertices"] = st.vertices;
    state.counters["triangles"] = st.triangles;
    state.counters["renderers"] = st.renderers;
    Scene& s = TheScene();
    if (s.borders) state.counters["borderSegments"] = s.borders->segmentCount();
}

// The blink: the instance's colour moves every frame, as its tween does.
void Blink(Scene& s, int frame) {
    float t = 0.5f + 0.5f * std::sin(frame * 0.15f);
    Color a = s.map.groundNormal->color, b = s.map.groundChoose->color;
    s.blinking->color = Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

// The engine's own CPU work for the frame: cameras, sorting, batching, vertex data.
void BM_MapBuildFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("the map did not build from the pack");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    Counters(state);
    if (Renderer::stats().drawCalls > 20) state.SkipWithError("the map frame took more than 20 draw calls");
}
BENCHMARK(BM_MapBuildFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every country's vertices remade each frame (the whole map moved): the cost without the kept vertices.
void BM_MapBuildFrameAllMoved(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("the map did not build from the pack");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        s.mapParent->transform->SetLocalPosition({float(frame & 1) * 0.01f, 0, 0});
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    s.mapParent->transform->SetLocalPosition({0, 0, 0});
    Counters(state);
}
BENCHMARK(BM_MapBuildFrameAllMoved)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with the countries drawn in creation order (not disjoint): what grouping saves.
void BM_MapBuildFrameUngrouped(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("the map did not build from the pack");
        return;
    }
    for (auto& c : s.map.countries) c.renderer->disjoint = false;
    int frame = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    Counters(state);
    for (auto& c : s.map.countries) c.renderer->disjoint = true;
}
BENCHMARK(BM_MapBuildFrameUngrouped)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The camera zooming every frame, as in a flight: the borders remade for each new size (over the
// whole world, the most they ever cover), then the frame prepared.
void BM_MapBuildFrameZooming(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("the map did not build from the pack");
        return;
    }
    const float size = s.camera->orthographicSize;
    int frame = 0, rebuilt = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        s.camera->orthographicSize = size * (frame & 1 ? 1.0f : 0.97f);
        rebuilt += s.borders->Refresh() ? 1 : 0;
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    s.camera->orthographicSize = size;
    s.borders->Rebuild();
    Counters(state);
    state.counters["rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
    if (Renderer::stats().drawCalls > 20) state.SkipWithError("the map frame took more than 20 draw calls");
}
BENCHMARK(BM_MapBuildFrameZooming)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Zoomed in on one small country at the landing size, zooming: what a landing costs.
void BM_MapBuildFrameLandingZoom(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("the map did not build from the pack");
        return;
    }
    const float size = s.camera->orthographicSize;
    const Vector3 at = s.camera->transform()->localPosition();
    Vector3 target = at;
    for (auto& country : s.map.countries)
        if (country.name == "Belgium") target = country.object->transform->position();
    s.camera->transform()->SetLocalPosition({target.x, target.y, at.z});
    int frame = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        s.camera->orthographicSize = 4 * (frame & 1 ? 1.0f : 0.97f);
        s.borders->Refresh();
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    Counters(state);
    s.camera->orthographicSize = size;
    s.camera->transform()->SetLocalPosition(at);
    s.borders->Rebuild();
}
BENCHMARK(BM_MapBuildFrameLandingZoom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole frame: BuildFrame, then the upload and draws through the driver, waited for.
void BM_MapWholeFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok || !s.gl) {
        state.SkipWithError(s.ok ? "no headless GL context" : "the map did not build from the pack");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        Blink(s, ++frame);
        Renderer::Render();
        glFinish();
    }
    Counters(state);
}
BENCHMARK(BM_MapWholeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The driver's part alone: the last built frame uploaded and drawn again, waited for.
void BM_MapDrawFrameOnly(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok || !s.gl) {
        state.SkipWithError(s.ok ? "no headless GL context" : "the map did not build from the pack");
        return;
    }
    Renderer::BuildFrame();
    for (auto _ : state) {
        Renderer::DrawFrame();
        glFinish();
    }
    Counters(state);
}
BENCHMARK(BM_MapDrawFrameOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
