// Whole content build (all flags, the map, UI art) from scratch and when up to date, the pack's
// size on disk, and the cost of parsing one level template and the world map.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "content/PackBuilder.h"
#include "content/Util.h"

using namespace content;

namespace {

const fs::path PACK = FLAGTRAIL_BENCH_PACK_DIR;

BuildResult Build(bool force) {
    BuildOptions o;
    o.src = FLAGTRAIL_SOURCE_DIR, o.out = PACK, o.jobs = 2, o.force = force, o.quiet = true;
    std::ostringstream log;
    return BuildPack(o, log);
}

// Bytes the game ships: everything but the build's stamps and previews in .build/.
double PackBytes() {
    double bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(PACK))
        if (e.is_regular_file() && fs::relative(e.path(), PACK).string().rfind(".build", 0) != 0) bytes += double(e.file_size());
    return bytes;
}

void EnsurePack() {
    if (!fs::exists(PACK / "catalog.json")) Build(false);
}

void BM_FullBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(PACK);
        state.ResumeTiming();
        BuildResult r = Build(true);
        if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
        state.counters["flags"] = r.built;
    }
    state.counters["pack_MB"] = PackBytes() / 1e6;
    state.counters["map_MB"] = double(fs::file_size(PACK / "map/world.json")) / 1e6;
}
BENCHMARK(BM_FullBuild)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_UpToDateBuild(benchmark::State& state) {
    EnsurePack();
    for (auto _ : state) {
        BuildResult r = Build(false);
        if (!r.ok() || r.built != 0) state.SkipWithError("pack was not up to date");
    }
}
BENCHMARK(BM_UpToDateBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Parsing a template as the content store would: read the file and build the JSON tree.
void LoadTemplate(benchmark::State& state, const std::string& key) {
    EnsurePack();
    fs::path file = PACK / "levels" / (key + ".json");
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str());
        benchmark::DoNotOptimize(j);
    }
    state.counters["KB"] = double(fs::file_size(file)) / 1e3;
}
void BM_LoadTemplate_France(benchmark::State& s) { LoadTemplate(s, "FR"); }
void BM_LoadTemplate_Largest(benchmark::State& state) {
    EnsurePack();
    std::string key;
    uintmax_t largest = 0;
    for (const auto& e : fs::directory_iterator(PACK / "levels"))
        if (e.path().extension() == ".json" && e.file_size() > largest) largest = e.file_size(), key = e.path().stem().string();
    state.SetLabel(key);
    LoadTemplate(state, key);
}
BENCHMARK(BM_LoadTemplate_France)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTemplate_Largest)->Unit(benchmark::kMillisecond);

void BM_LoadWorldMap(benchmark::State& state) {
    EnsurePack();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(ReadFile(PACK / "map/world.json"));
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_LoadWorldMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
