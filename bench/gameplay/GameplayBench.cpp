// Cost of one frame while the player holds the pen on a long outline: the pen's step, one stroke
// point, the tap-and-hold check, and everything else the frame runs (tweens, content store,
// lifecycle), without rendering. The idle frame of the same scene is the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContent.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/PenDrawArea.h"
#include "game/content/AddressableManager.h"
#include "game/content/TextureAsset.h"
#include "game/toolkit/SimpleObjectPool.h"

namespace {
// A playable level in its own World, wired by hand. The constructor leaves the pen at its start,
// Press begins a stroke, and Restart begins another once the outline runs low. Members are
// destroyed in reverse order, so the two detached templates go before the world.
struct Scene {
    World world;
    std::unique_ptr<GameObject> brushTpl, stripeTpl;
    Pen* pen = nullptr;
    PenDrawArea* area = nullptr;
    GameManager* gm = nullptr;
    DrawManager* dm = nullptr;

    Scene() {
        Debug::SetConsoleEnabled(false);
        // The process id gives two runs at the same time separate save directories.
        auto dir = std::filesystem::temp_directory_path() / ("flagtrail-gameplay-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        // This is global state, so it is set before any game object exists and cleared again in
        // the destructor.
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        auto& store = world.Module<ContentStore>();
        store.SetRoot(GAMEPLAY_FIXTURE_DIR);
        TextureAsset::Register(store);
        GameplayContent::RegisterComponents();

        GameObject::Create("Pool")->AddComponent<SimpleObjectPool>();
        GameObject* cat = GameObject::Create("AddressableManager");
        auto* manager = cat->AddComponent<AddressableManager>();
        auto* list = GameObject::Create("levels", cat->transform)->AddComponent<AddresableProperty>();
        list->assetReferents = {{"Longway.prefab.json", "Longway"}};
        manager->levelProperties = {list};

        // The Scene owns these detached templates. One LineRenderer serves both brush fields, and
        // one SpriteRenderer both stripe fields.
        brushTpl = GameObject::CreateDetached("Brush");
        brushTpl->AddComponent<LineRenderer>();
        stripeTpl = GameObject::CreateDetached("Stripe");
        stripeTpl->AddComponent<SpriteRenderer>();
        dm = GameObject::Create("DrawManager")->AddComponent<DrawManager>();
        dm->brushLine = dm->brushColor = brushTpl->GetComponent<LineRenderer>();
        dm->stripeLine = dm->stripeColorSolid = stripeTpl->GetComponent<SpriteRenderer>();

        pen = GameObject::Create("Pen")->AddComponent<Pen>();
        pen->penStartPos = {0, 0, 0};
        area = GameObject::Create("Area")->AddComponent<PenDrawArea>();
        GameObject* g = GameObject::Create("GameManager");
        // The object stays inactive while its GameManager is added and wired, so the component
        // first becomes active with pen and popupTapAndHoldTutorial already set.
        g->SetActive(false);
        gm = g->AddComponent<GameManager>();
        gm->pen = pen;
        gm->popupTapAndHoldTutorial = GameObject::Create("Hint");
        g->SetActive(true);
        world.Advance(1.5);  // level loaded, pen at its start place
    }
    ~Scene() { GameSystem::userdata.reset(); }

    // Steps at most 10 frames, about 0.17 s, and stops early once the pen draws. It returns either
    // way, so a caller that depends on drawing must check penState.
    void Press() {
        PointerEventData e;
        area->OnPointerDown(e);
        for (int i = 0; i < 10 && pen->penState != PenState::Drawing; ++i) world.Step(1.0 / 60.0);
    }
    // Near the end of the outline: start the level again so every timed frame draws.
    bool NearEnd() const { return pen->currentIndex + 20 >= int(pen->positions.size()); }
    // Gives the level the same 1.5 s to settle as the constructor does, then presses again because
    // the new run needs its own stroke.
    void Restart() {
        gm->LoadLevelAndStartGame(0);
        world.Advance(1.5);
        Press();
    }
};

// Every call builds a fresh Scene, so no stroke carries over between repetitions.
void BM_DrawingFrame(benchmark::State& state) {
    Scene s;
    s.Press();
    if (s.pen->penState != PenState::Drawing) {
        state.SkipWithError("the pen does not draw");
        return;
    }
    for (auto _ : state) {
        s.world.Step(1.0 / 60.0);
        // With 500 positions this turns true at currentIndex 480. The reload and the settling
        // frames run with the timer paused, so only drawing frames count.
        if (s.NearEnd()) {
            state.PauseTiming();
            s.Restart();
            state.ResumeTiming();
        }
    }
    // Describes the stroke alive at the end, not the total over restarts; it is 0 when there is no
    // line.
    state.counters["strokePoints"] = s.dm->line() ? s.dm->line()->positionCount() : 0;
}
BENCHMARK(BM_DrawingFrame)->Repetitions(5)->ReportAggregatesOnly(true);

// Press is not called here, so the gap to BM_DrawingFrame at the same time step is the cost of
// drawing.
void BM_IdleFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.world.Step(1.0 / 60.0);
}
BENCHMARK(BM_IdleFrame)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
