// Peak memory of a long run. The real app plays 30 levels in one run (--autoplay 30, headless on
// llvmpipe, so the GPU's copies of the textures count too); the same play in-process on the null
// platform shows what the game itself keeps, level by level. Goal: under 300 MB after 30 levels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "game/core/GameSystem.h"
#include "game/scene/Autoplay.h"
#include "game/scene/GameScene.h"

extern char** environ;

namespace {
constexpr int LEVELS = 30;

// The process id keeps runs at the same time apart. Ids get reused, so a leftover folder of the
// same name is deleted first and the run starts without old save data.
std::filesystem::path FreshDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("flagtrail-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Resident set size now, from the kernel, in MB.
double RssMB() {
    std::ifstream in("/proc/self/status");
    // The line reads like "VmRSS:  307200 kB". Cutting its first six characters leaves the number,
    // stod skips the blanks and stops at the unit, and 307200 / 1024 gives 300 MB.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The game runs as a child process, so the peak the kernel reports for it holds none of this
// benchmark's own memory.
void AppAutoplayPeakMemory(benchmark::State& state) {
    auto dir = FreshDir("app");
    std::string data = (dir / "data").string(), out = (dir / "out.txt").string();
    std::string levels = std::to_string(LEVELS);
    long peakKB = 0;
    // Starts as a value that WIFEXITED rejects, so a wait that never fills it in counts as a
    // failed run.
    int status = -1;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {FLAGTRAIL_EXE, "--headless", "--autoplay", levels.c_str(), "--data-dir", data.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, FLAGTRAIL_EXE, &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("could not start flagtrail");
            return;
        }
        posix_spawn_file_actions_destroy(&fa);
        rusage usage{};
        // wait4 both reaps the child and returns the usage of that one process; on Linux ru_maxrss
        // is its peak resident size in KB.
        wait4(pid, &status, 0, &usage);
        peakKB = usage.ru_maxrss;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string summary;
        std::getline(std::ifstream(out), summary);
        state.SkipWithError(("autoplay did not win every level: " + summary).c_str());
        return;
    }
    state.counters["levels"] = LEVELS;
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(AppAutoplayPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void GameSideMemoryPerLevel(benchmark::State& state) {
    auto dir = FreshDir("nogl");
    Debug::SetConsoleEnabled(false);
    Application::SetPersistentDataPath(dir.string());
    auto platform = CreateNullPlatform();
    PlatformOptions po;
    po.width = 540;
    po.height = 960;
    po.headless = true;
    platform->Init(po);
    Screen::SetSize(540, 960);
    double before = 0, afterFirst = 0, after = 0;
    int won = 0;
    for (auto _ : state) {
        World world("game");
        // The baseline is taken once the platform and the empty world exist, so the later
        // differences leave their cost out.
        before = RssMB();
        GameScene::Build({"", true});
        Autoplay player(LEVELS);
        // Each pass advances the world by one fixed step without waiting for real time. A failed
        // player ends the loop too, and the count of won levels below then reports it.
        while (!player.done() && !player.failed()) {
            player.BeforeFrame();
            world.Step(Time::STEP);
            // Zero means not yet taken, so the reading happens once, on the first frame that shows
            // one level won.
            if (player.levelsWon() == 1 && afterFirst == 0) afterFirst = RssMB();
        }
        // Read while the world is still alive, so the scene and whatever the levels left behind
        // are counted.
        after = RssMB();
        won = player.levelsWon();
        GameSystem::userdata.reset();
    }
    platform->Shutdown();
    Debug::SetConsoleEnabled(true);
    if (won != LEVELS) {
        state.SkipWithError("autoplay did not win every level");
        return;
    }
    state.counters["scene_and_first_level_MB"] = afterFirst - before;
    state.counters["after_30_levels_MB"] = after - before;
    // The first level is left out because it also pays for building the scene. With 120 MB after
    // it and 149 MB at the end, 29 MB over 29 levels gives 1 MB a level.
    state.counters["per_later_level_MB"] = (after - afterFirst) / (LEVELS - 1);
    std::filesystem::remove_all(dir);
}
BENCHMARK(GameSideMemoryPerLevel)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
