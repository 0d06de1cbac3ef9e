// One engine frame: World::Step with 1,000 active objects whose component moves its transform in
// Update, and 200 endless tweens. Also the parts alone, and a frame that makes a new tween each
// time (the camera-zoom pattern), with heap allocations counted per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every heap allocation so the frames can show they make none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
struct Drifter : ComponentT<Drifter> {
    float speed = 0.5f;  // units per second, turning at the edges
    void Update() override {
        Transform* t = transform();
        Vector3 p = t->localPosition();
        p.x += speed * Time::deltaTime;
        if (p.x > 5 || p.x < -5) speed = -speed;
        t->SetLocalPosition(p);
    }
};

struct Scene {
    std::vector<GameObject*> objects;
};

Scene Build(int objects, int tweens, bool withComponents) {
    Scene s;
    for (int i = 0; i < objects; ++i) {
        GameObject* g = GameObject::Create("Object " + std::to_string(i));
        g->transform->SetLocalPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10), 0});
        if (withComponents) g->AddComponent<Drifter>();
        s.objects.push_back(g);
    }
    for (int i = 0; i < tweens; ++i) {
        Transform* t = s.objects[i % objects]->transform;
        if (i % 2 == 0) DOScale(t, 1.5f, 0.8f + 0.01f * (i % 20)).SetLoops(-1, LoopType::Yoyo);
        else DOLocalRotate(t, {0, 0, 90}, 1.2f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    return s;
}

void RunFrames(benchmark::State& state, World& world) {
    world.StepFrames(3);  // Starts done, tweens running
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Step(Time::STEP);
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations.load() - before) / frames : 0;
}

void BM_Frame_1000Objects_200Tweens(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    Build(1000, 200, true);
    RunFrames(state, world);
    state.counters["tweens"] = Tween::TotalPlayingTweens();
}

void BM_Frame_1000Objects_NoTweens(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    Build(1000, 0, true);
    RunFrames(state, world);
}

void BM_Frame_200Tweens_NoComponents(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    Build(200, 200, false);
    RunFrames(state, world);
}

// A new 1 s tween every frame on the same target, as a follow-zoom does: about 60 alive at once.
void BM_Frame_NewTweenEachFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    World world;
    GameObject* cam = GameObject::Create("Camera");
    for (int i = 0; i < 120; ++i) {  // warm the pool
        DOScale(cam->transform, 2.0f, 1.0f);
        world.Step(Time::STEP);
    }
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        DOScale(cam->transform, 2.0f, 1.0f);
        world.Step(Time::STEP);
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations.load() - before) / frames : 0;
    state.counters["alive"] = Tween::TotalActiveTweens();
}
}  // namespace

BENCHMARK(BM_Frame_1000Objects_200Tweens)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_1000Objects_NoTweens)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_200Tweens_NoComponents)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_NewTweenEachFrame)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
