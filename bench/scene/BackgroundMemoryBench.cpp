// Texture memory of the gameplay backgrounds, and the time a switch of background takes to read
// one picture. Every picture and ticket of the pack's backgrounds/backgrounds.json is read as the
// game reads it (PNG, then kept in the fewest channels); the counters give the ten together (at
// most 12 MiB with their tickets) and what the game holds at once: the background in use and the
// ten tickets of the chooser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

namespace {
const std::string PACK = FLAGTRAIL_PACK_DIR;

nlohmann::json Index() {
    std::ifstream in(PACK + "/backgrounds/backgrounds.json");
    return nlohmann::json::parse(in, nullptr, false);
}

size_t Bytes(const std::string& rel) {
    TexturePtr t = Texture::Load(PACK + "/" + rel);
    if (!t) return 0;
    t->Compact();
    return t->StoredBytes();
}

void BackgroundTextureMemory(benchmark::State& state) {
    nlohmann::json index = Index();
    if (!index.is_object() || !index["backgrounds"].is_array() || index["backgrounds"].empty()) {
        state.SkipWithError("no backgrounds in the pack (build content_pack)");
        return;
    }
    size_t pictures = 0, tickets = 0, largest = 0;
    for (auto _ : state) {
        pictures = tickets = largest = 0;
        for (const auto& b : index["backgrounds"]) {
            size_t p = Bytes(b["picture"]), t = Bytes(b["ticket"]);
            if (p == 0 || t == 0) {
                state.SkipWithError(("cannot read " + b["picture"].get<std::string>()).c_str());
                return;
            }
            pictures += p;
            tickets += t;
            largest = std::max(largest, p);
        }
    }
    const double MiB = 1024.0 * 1024.0;
    state.counters["backgrounds"] = double(index["backgrounds"].size());
    state.counters["pictures_MiB"] = double(pictures) / MiB;
    state.counters["tickets_MiB"] = double(tickets) / MiB;
    state.counters["all_MiB"] = double(pictures + tickets) / MiB;
    state.counters["held_MiB"] = double(largest + tickets) / MiB;  // the one in use and the tickets
}
BENCHMARK(BackgroundTextureMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// One switch of background: the picture read and made compact, as Background::OnEnable does.
void BackgroundSwitchRead(benchmark::State& state) {
    nlohmann::json index = Index();
    if (!index.is_object() || !index["backgrounds"].is_array() || index["backgrounds"].empty()) {
        state.SkipWithError("no backgrounds in the pack (build content_pack)");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& b = index["backgrounds"][i++ % index["backgrounds"].size()];
        benchmark::DoNotOptimize(Bytes(b["picture"]));
    }
}
BENCHMARK(BackgroundSwitchRead)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
