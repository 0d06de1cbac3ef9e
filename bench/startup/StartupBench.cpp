// Start-up to the first gameplay frame, headless, against a bare GLES program drawing one frame
// (BareFrame.cpp, built with this bench). Both run as whole processes, alternately, each timed from
// its spawn to the line saying its first frame was shown; the peak memory is read at that moment.
// The game runs on a fresh data folder each time (a new player, who starts in gameplay).
// Goal: the game at most 1.5 times the bare program. FLAGTRAIL_BEFORE_EXE=<another build's
// flagtrail> adds it to the same series (it must log the same mark), for before/after figures;
// FLAGTRAIL_BEFORE_NO_LOADING=1 when that build has the loading screen too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr const char* MARKER = "First gameplay frame shown";

struct Run {
    double seconds = 0;  // spawn to the marker
    double peakMB = 0;   // VmHWM at the marker
    bool ok = false;
};

double PeakMB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs `argv` with its stderr on a pipe until a line holds MARKER, then ends it.
Run TimeToMarker(const std::vector<std::string>& args) {
    Run r;
    int err[2];
    if (pipe(err) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return r;
    }
    FILE* lines = fdopen(err[0], "r");
    char buf[4096];
    while (fgets(buf, sizeof buf, lines)) {
        if (std::string(buf).find(MARKER) != std::string::npos) {
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            r.peakMB = PeakMB(pid);
            r.ok = true;
            break;
        }
    }
    kill(pid, SIGTERM);
    fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One alternating series: the bare program, then the game (and a baseline build of the game given
// by FLAGTRAIL_BEFORE_EXE, e.g. main's, when set), each on the same pack and a fresh data folder.
void StartupToFirstGameplayFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("flagtrail-startup-" + std::to_string(::getpid()));
    const char* beforeExe = std::getenv("FLAGTRAIL_BEFORE_EXE");
    // The loading screen is skipped: the mark is the first frame of gameplay itself. A baseline
    // from before the loading screen knows no such option and needs none.
    auto game = [&](const char* exe, bool noLoading) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<std::string> args = {exe, "--headless", "--pack", FLAGTRAIL_PACK_DIR, "--data-dir", dir.string()};
        if (noLoading) args.push_back("--no-loading");
        return TimeToMarker(args);
    };
    std::vector<double> bare, after, before;
    double bareMB = 0, afterMB = 0, beforeMB = 0;
    for (auto _ : state) {
        const Run b = TimeToMarker({BARE_EXE});
        const Run a = game(FLAGTRAIL_EXE, true);
        const Run o = beforeExe ? game(beforeExe, std::getenv("FLAGTRAIL_BEFORE_NO_LOADING") != nullptr) : Run{0, 0, true};
        if (!b.ok || !a.ok || !o.ok) {
            state.SkipWithError(!b.ok ? "the bare program drew no frame" : "a game run showed no gameplay frame");
            break;
        }
        bare.push_back(b.seconds);
        after.push_back(a.seconds);
        bareMB = std::max(bareMB, b.peakMB);
        afterMB = std::max(afterMB, a.peakMB);
        if (beforeExe) {
            before.push_back(o.seconds);
            beforeMB = std::max(beforeMB, o.peakMB);
        }
        state.SetIterationTime(a.seconds);
    }
    std::filesystem::remove_all(dir);
    if (bare.empty()) return;
    // Medians: the machine is shared, and one slow start says little.
    const double bareS = Median(bare), afterS = Median(after);
    state.counters["bare_ms"] = 1000 * bareS;
    state.counters["game_ms"] = 1000 * afterS;
    state.counters["ratio"] = afterS / bareS;
    state.counters["bare_peak_MB"] = bareMB;
    state.counters["game_peak_MB"] = afterMB;
    if (!before.empty()) {
        const double beforeS = Median(before);
        state.counters["before_ms"] = 1000 * beforeS;
        state.counters["before_ratio"] = beforeS / bareS;
        state.counters["before_peak_MB"] = beforeMB;
    }
}
BENCHMARK(StartupToFirstGameplayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
}  // namespace

BENCHMARK_MAIN();
