// Main-thread cost of logging one analytics event, as the game does it: through the analytics
// facade (gate, parameters, the platform's queue) with the real stand-in behind it, whose log file
// is written on its own thread. Goal: under 5 µs median. The writer's own cost per line is
// measured apart (it is off the frame's path), and so is an ad-revenue report from the network's
// thread (analytics and attribution).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AdTypes.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/EventLogFile.h"
#include "engine/services/Services.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"

namespace {
struct Scene {
    std::string dir;
    std::unique_ptr<World> world;
    AnalyticsManager* analytics = nullptr;

    Scene() {
        Debug::SetConsoleEnabled(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_analytics_bench_XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        Application::SetPersistentDataPath(dir);
        ServicesOptions o;
        o.dataFolder = dir;
        Services::UseStandIns(o);
        world = std::make_unique<World>("game");
        GameObject* holder = GameObject::Create("FirebaseManager");
        holder->SetActive(false);
        GameObject::Create("RemoteConfigManager", holder->transform)->AddComponent<RemoteConfigManager>();
        analytics = GameObject::Create("AnalyticsManager", holder->transform)->AddComponent<AnalyticsManager>();
        holder->AddComponent<FirebaseManager>();
        holder->SetActive(true);
        for (int i = 0; i < 10 && !FirebaseManager::isReady; ++i) world->StepFrames(1);
    }
    ~Scene() {
        world.reset();
        Services::Shutdown();
        std::filesystem::remove_all(dir);
    }
    uint64_t Lines() { return Services::AnalyticsStandInOrNull()->log().linesWritten(); }
};

// Every so often the writer is let catch up, outside the timing, so the queue stays as short as
// it is in play (a handful of events a frame).
constexpr int CATCH_UP_EVERY = 1024;

void BM_LogLevelStart(benchmark::State& state) {
    Scene s;
    if (!FirebaseManager::isReady) state.SkipWithError("analytics never became ready");
    int i = 0;
    for (auto _ : state) {
        s.analytics->LogLevelStart(i, (i & 1) != 0);
        if (++i % CATCH_UP_EVERY == 0) {
            state.PauseTiming();
            Services::FlushAnalytics();
            state.ResumeTiming();
        }
    }
    Services::FlushAnalytics();
    state.counters["linesWritten"] = double(s.Lines());
}
BENCHMARK(BM_LogLevelStart)->Repetitions(9)->ReportAggregatesOnly(true);

// The advert step with the most parameters of the facade.
void BM_LogWillShowInterstitial(benchmark::State& state) {
    Scene s;
    int i = 0;
    const std::string placement = "next_level";
    for (auto _ : state) {
        s.analytics->LogWillShowInterstitial(true, placement, (i & 1) != 0);
        if (++i % CATCH_UP_EVERY == 0) {
            state.PauseTiming();
            Services::FlushAnalytics();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LogWillShowInterstitial)->Repetitions(9)->ReportAggregatesOnly(true);

// The mediation network's impression: "ad_impression" (six parameters) and the attribution report.
void BM_ImpressionReports(benchmark::State& state) {
    Scene s;
    ImpressionData d;
    d.adNetwork = "ironsource";
    d.adUnit = "interstitial";
    d.instanceName = "standin-interstitial";
    d.placement = "next_level";
    d.revenue = 0.012;
    int i = 0;
    for (auto _ : state) {
        IronsourceManager::onImpression(d);
        if (++i % CATCH_UP_EVERY == 0) {
            state.PauseTiming();
            Services::FlushAnalytics();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ImpressionReports)->Repetitions(9)->ReportAggregatesOnly(true);

// Off the frame's path: what the writer thread spends per line (JSON, append, the rotation check),
// measured as the wall time to flush a batch of queued events, per event.
void BM_WriterPerLine(benchmark::State& state) {
    Scene s;
    IAnalyticsPlatform& platform = Services::Analytics();
    constexpr int BATCH = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < BATCH; ++i) platform.LogEvent("level_passed", {{"level", i}, {"time_spent", 41.25}});
        state.ResumeTiming();
        Services::FlushAnalytics();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_WriterPerLine)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
