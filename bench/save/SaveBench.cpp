// SaveUserDataToLocal of a player who has finished 204 countries, against the bare minimum any
// safe whole-file replace costs: write the same bytes to a temporary, fsync, rename. Wall time,
// since the disk dominates. Goal: the save within 1.5x of the bare replace. And the load at
// start-up of a record of 1,000 to 100,000 countries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "game/core/FileUtilities.h"
#include "game/core/GameSystem.h"

namespace {
struct DataFolder {
    std::string dir;
    DataFolder() {
        Debug::SetConsoleEnabled(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_save_bench_XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        Application::SetPersistentDataPath(dir);
    }
    ~DataFolder() { std::filesystem::remove_all(dir); }
};

std::unique_ptr<UserData> PlayedRecord() {
    auto u = std::make_unique<UserData>();
    u->level = 204;
    u->maxLevel = 204;
    u->totalIntertistial = 311;
    u->totalRewarded = 57;
    u->dailyRewardInfo->lastGetRewardTime = DateTime::Now();
    u->dailyRewardInfo->freeTimeRemain = 431.25;
    u->dailyRewardInfo->hasClaim = std::vector<bool>{true, true, false, true, false};
    u->backgroundId = BackgoundID::VietNam;
    const char* stems[] = {"REPUBLIC OF ", "KINGDOM OF ", "", "ISLANDS OF ", "UNITED "};
    for (int i = 0; i < 204; ++i)
        u->countryLib->emplace(stems[i % 5] + std::string("COUNTRY ") + std::to_string(1000 + i * 7), LevelState::Finish);
    u->CheckValid();
    u->unlockedBackgrounds = std::vector<BackgoundID>(ALL_BACKGROUND_IDS.begin(), ALL_BACKGROUND_IDS.end());
    return u;
}

void BM_SaveUserDataToLocal(benchmark::State& state) {
    DataFolder folder;
    GameSystem::userdata = PlayedRecord();
    for (auto _ : state) {
        GameSystem::userdata->winCount++;
        if (!GameSystem::SaveUserDataToLocal()) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(
        MossgroveGames::FileUtilities::SerializeObjectToText(*GameSystem::userdata).size());
    GameSystem::userdata.reset();
}

// The same bytes, replaced the cheapest safe way: temporary, write, fsync, rename. With
// `syncFolder` the folder is flushed too, so the rename itself survives a power cut (what
// AtomicFile does).
bool BareReplace(const std::string& text, const std::string& tmp, const std::string& target, const std::string& dir,
                 bool syncFolder) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (ok && syncFolder) {
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = dfd >= 0 && ::fsync(dfd) == 0;
        if (dfd >= 0) ::close(dfd);
    }
    return ok;
}

void BM_BareWriteFsyncRename(benchmark::State& state) {
    DataFolder folder;
    std::string text = MossgroveGames::FileUtilities::SerializeObjectToText(*PlayedRecord());
    for (auto _ : state)
        if (!BareReplace(text, folder.dir + "/.user_data.tmp", folder.dir + "/user_data", folder.dir, false))
            state.SkipWithError("write failed");
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The disk of a shared machine drifts by 2x within seconds, so the fair comparison takes turns:
// one save, one bare replace of the same bytes, one bare replace with the folder flush, each timed.
// The benchmark's own time is the save's; the counters give all three means and the ratio.
void BM_SaveVsBareInTurns(benchmark::State& state) {
    DataFolder folder;
    GameSystem::userdata = PlayedRecord();
    using Clock = std::chrono::steady_clock;
    double save = 0, bare = 0, bareSynced = 0;
    for (auto _ : state) {
        GameSystem::userdata->winCount++;
        auto t0 = Clock::now();
        if (!GameSystem::SaveUserDataToLocal()) state.SkipWithError("save failed");
        auto t1 = Clock::now();
        std::string text = MossgroveGames::FileUtilities::SerializeObjectToText(*GameSystem::userdata);
        auto t2 = Clock::now();
        BareReplace(text, folder.dir + "/.bare.tmp", folder.dir + "/bare", folder.dir, false);
        auto t3 = Clock::now();
        BareReplace(text, folder.dir + "/.synced.tmp", folder.dir + "/synced", folder.dir, true);
        auto t4 = Clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        save += s;
        bare += std::chrono::duration<double>(t3 - t2).count();
        bareSynced += std::chrono::duration<double>(t4 - t3).count();
        state.SetIterationTime(s);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = save / n * 1e6;
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["bare_dirsync_us"] = bareSynced / n * 1e6;
    state.counters["save_over_bare"] = save / bare;
    state.counters["save_over_bare_dirsync"] = save / bareSynced;
    GameSystem::userdata.reset();
}

// A save file of `state.range(0)` countries read at start-up: LoadUserData from the file (read,
// parse, record, the two log lines of the whole record, CheckValid). Goal: 100,000 countries in
// well under 1 s; the time grows in step with the file.
void BM_LoadUserDataCountries(benchmark::State& state) {
    DataFolder folder;
    auto u = PlayedRecord();
    u->countryLib->clear();
    for (int64_t i = 0; i < state.range(0); ++i)
        u->countryLib->emplace("COUNTRY " + std::to_string(1000000 + i * 7919 % 1000003), LevelState::Finish);
    std::string text = MossgroveGames::FileUtilities::SerializeObjectToText(*u);
    MossgroveGames::FileUtilities::SaveFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                            GameSystem::USER_DATA_FILE_NAME);
    for (auto _ : state) {
        GameSystem::userdata.reset();
        GameSystem::LoadUserData();
        if (!GameSystem::userdata || GameSystem::userdata->countryLib->size() != u->countryLib->size())
            state.SkipWithError("the record did not load whole");
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetComplexityN(state.range(0));
    GameSystem::userdata.reset();
}

void BM_SerializeOnly(benchmark::State& state) {
    auto u = PlayedRecord();
    for (auto _ : state) benchmark::DoNotOptimize(MossgroveGames::FileUtilities::SerializeObjectToText(*u));
}
}  // namespace

BENCHMARK(BM_SaveUserDataToLocal)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareWriteFsyncRename)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_SaveVsBareInTurns)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_SerializeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserDataCountries)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
