// Process start to the first interactive gameplay frame with the loading screen skipped
// (--no-loading), headless, on a fresh data folder each time (a new player starts in gameplay).
// The game runs in drive mode: after its first answer it is stepped one frame at a time until the
// level is being played, its palette or pen ready for the player. The breakdown comes from the
// log's own time stamps: spawn to the renderer, to the pack read, to the scene built, to the first
// answer (the first frame ran), to the first interactive frame. Goal: under 1.5 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {
using Clock = std::chrono::system_clock;  // the log's stamps are wall clock

struct Run {
    bool ok = false;
    std::map<std::string, double> ms;  // stage -> milliseconds after the spawn
};

// "2027-01-02 12:55:14.034 [info] ..." -> that moment.
bool Stamp(const std::string& line, Clock::time_point& out) {
    std::tm tm{};
    int ms = 0;
    if (sscanf(line.c_str(), "%d-%d-%d %d:%d:%d.%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
               &tm.tm_sec, &ms) != 7)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    out = Clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
    return true;
}

Run StartOnce(const std::filesystem::path& data) {
    Run r;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {FLAGTRAIL_EXE, "--headless", "--drive", "--no-loading", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    const auto s0 = std::chrono::steady_clock::now();
    int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    FILE* to = fdopen(in[1], "w");
    FILE* from = fdopen(out[0], "r");
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count(); };
    auto send = [&](const std::string& line) {
        fputs((line + "\n").c_str(), to);
        fflush(to);
        std::string answer;
        for (int ch; (ch = fgetc(from)) != EOF && ch != '\n';) answer.push_back(char(ch));
        return nlohmann::json::parse(answer, nullptr, false);
    };
    if (spawned == 0) {
        // The first answer: the scene is built and its first frame has run.
        nlohmann::json a = send(R"({"cmd":"snapshot","path":"GameManager"})");
        r.ms["first answer"] = since();
        for (int frame = 0; frame < 120 && a.is_object(); ++frame) {
            const nlohmann::json& g = a["state"]["game"];
            if (g.is_object() && g["playState"] == "Playing" && g["level"].is_object() &&
                (g["palette"]["open"] == true || g["pen"]["state"] == "NotDrawing")) {
                r.ms["interactive"] = since();
                r.ok = true;
                break;
            }
            send(R"({"cmd":"step","frames":1})");
            a = send(R"({"cmd":"snapshot","path":"GameManager"})");
        }
        send(R"({"cmd":"quit"})");
    }
    if (to) fclose(to);
    if (from) fclose(from);
    if (pid > 0) waitpid(pid, nullptr, 0);
    // The stages the log stamps (millisecond resolution).
    const std::pair<const char*, const char*> marks[] = {
        {"renderer up", "Renderer:"}, {"record read", "user data after check valid"}, {"pack read", "Content pack:"},
        {"map read", "Map: "}, {"scene built", "Game scene built"}};
    std::ifstream log(data / "log.txt");
    for (std::string line; std::getline(log, line);) {
        Clock::time_point at;
        for (auto [stage, text] : marks)
            if (!r.ms.count(stage) && line.find(text) != std::string::npos && Stamp(line, at))
                r.ms[stage] = std::chrono::duration<double, std::milli>(at - t0).count();
    }
    return r;
}

void StartToFirstInteractiveFrameNoLoading(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("flagtrail-noloading-" + std::to_string(::getpid()));
    std::map<std::string, double> sum;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Run r = StartOnce(dir);
        if (!r.ok) {
            state.SkipWithError("the game never reached an interactive gameplay frame");
            break;
        }
        for (auto& [k, v] : r.ms) sum[k] += v;
        ++runs;
        state.SetIterationTime(r.ms["interactive"] / 1000);
    }
    std::filesystem::remove_all(dir);
    if (runs == 0) return;
    int i = 0;
    for (const char* stage : {"renderer up", "record read", "pack read", "map read", "scene built", "first answer", "interactive"})
        if (sum.count(stage)) state.counters[std::to_string(++i) + " " + stage + " ms"] = sum[stage] / runs;
}
BENCHMARK(StartToFirstInteractiveFrameNoLoading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

BENCHMARK_MAIN();
