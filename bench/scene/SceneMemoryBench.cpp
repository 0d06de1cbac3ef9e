// Peak memory of long runs. The real app plays N levels in one run (--autoplay N for N = 30, 120
// and 210, headless on llvmpipe, so the GPU's copies of the textures count too), each on a fresh
// record; the peak is the child's own (getrusage through wait4). With FLAGTRAIL_BASELINE_EXE set to
// another build's binary (main's, say), that one plays the same levels at the same time, and both
// peaks are reported side by side, with a table at the end. Goal: at most 300 MB at every N, and
// under 20 MB more at 210 levels than at 120. The same play in-process on the null platform shows
// what the game itself keeps, level by level. The 210-level run takes about four minutes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// One `--autoplay` child on a fresh data folder, started now and collected by Finish.
struct Run {
    std::string exe, dir, out;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point start;
    double peakMB = 0, seconds = 0;
    std::string error;  // empty when every level was won

    Run(std::string binary, const std::string& name, int levels) : exe(std::move(binary)) {
        dir = FreshDir(name).string();
        out = dir + "/out.txt";
        std::string data = dir + "/data", n = std::to_string(levels);
        std::filesystem::create_directories(data);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {exe.c_str(), "--headless", "--autoplay", n.c_str(), "--data-dir", data.c_str(), nullptr};
        start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid = 0;
            error = "could not start " + exe;
        }
        posix_spawn_file_actions_destroy(&fa);
    }
    void Finish() {
        if (!pid) return;
        int status = -1;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakMB = double(usage.ru_maxrss) / 1024.0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string summary;
            std::getline(std::ifstream(out), summary);
            error = exe + ": autoplay did not win every level: " + summary;
        }
        std::filesystem::remove_all(dir);
    }
};

struct Peaks {
    double now = 0, baseline = 0;
};
std::map<int, Peaks>& Results() {
    static std::map<int, Peaks> results;
    return results;
}

const char* Baseline() {
    const char* b = std::getenv("FLAGTRAIL_BASELINE_EXE");
    return b && *b ? b : nullptr;
}

void AppAutoplayPeakMemory(benchmark::State& state) {
    const int levels = int(state.range(0));
    const char* baselineExe = Baseline();
    for (auto _ : state) {
        // Side by side: the peak of each child is its own, whatever runs beside it.
        Run now(FLAGTRAIL_EXE, "app", levels);
        std::unique_ptr<Run> before = baselineExe ? std::make_unique<Run>(baselineExe, "baseline", levels) : nullptr;
        now.Finish();
        if (before) before->Finish();
        state.SetIterationTime(now.seconds);
        if (!now.error.empty() || (before && !before->error.empty())) {
            state.SkipWithError((now.error.empty() ? before->error : now.error).c_str());
            return;
        }
        state.counters["levels"] = levels;
        state.counters["peak_MB"] = now.peakMB;
        Results()[levels].now = now.peakMB;
        if (before) {
            state.counters["baseline_peak_MB"] = before->peakMB;
            state.counters["baseline_seconds"] = before->seconds;
            Results()[levels].baseline = before->peakMB;
        }
    }
}
BENCHMARK(AppAutoplayPeakMemory)->Arg(30)->Arg(120)->Arg(210)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
        before = RssMB();
        GameScene::Build({"", true});
        Autoplay player(LEVELS);
        while (!player.done() && !player.failed()) {
            player.BeforeFrame();
            world.Step(Time::STEP);
            if (player.levelsWon() == 1 && afterFirst == 0) afterFirst = RssMB();
        }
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
    state.counters["per_later_level_MB"] = (after - afterFirst) / (LEVELS - 1);
    std::filesystem::remove_all(dir);
}
BENCHMARK(GameSideMemoryPerLevel)->Iterations(1)->Unit(benchmark::kSecond);

void PrintTable() {
    auto& r = Results();
    if (r.empty()) return;
    const bool baseline = Baseline() != nullptr;
    std::printf("\nPeak RSS of --headless --autoplay N (MB)%s\n", baseline ? ", this build against FLAGTRAIL_BASELINE_EXE" : "");
    std::printf("%8s %10s%s\n", "N", "this", baseline ? "   baseline" : "");
    for (auto& [levels, p] : r) {
        if (baseline) std::printf("%8d %10.1f %10.1f\n", levels, p.now, p.baseline);
        else std::printf("%8d %10.1f\n", levels, p.now);
    }
    if (r.count(120) && r.count(210)) {
        if (baseline) std::printf("%8s %10.1f %10.1f\n", "210-120", r[210].now - r[120].now, r[210].baseline - r[120].baseline);
        else std::printf("%8s %10.1f\n", "210-120", r[210].now - r[120].now);
    }
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
