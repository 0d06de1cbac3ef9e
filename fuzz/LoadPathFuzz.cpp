// libFuzzer target for the whole start-up load: the input becomes the file "user_data" in a data
// folder of its own (on tmpfs when there is one), and GameSystem::LoadUserData reads it as the game
// does at start-up: the file layer, the current layout, the old layout, defaults written over a
// file neither can read (the atomic write), CheckValid, and the removal of stale temporaries.
//
// A short input can stand for a long file: the bytes 0xFE n len u1..ulen (len 1..16) are replaced
// by u1..ulen repeated (n + 1)^2 times, so a seed of a few bytes nests 65,536 levels deep (past
// the depth that once overflowed the stack) or lists thousands of countries. The file is capped
// at 1 MB.
//
// After every load: the record is there and checked; the file on disk reads back to the same
// record (untouched when it was readable, else rewritten); a stale temporary of a writer that is
// gone is deleted and one of a running process (pid 1) is kept; a second start reads what the
// first left without writing. Nothing may crash, leak or trip a sanitizer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "game/core/FileUtilities.h"
#include "game/core/GameSystem.h"
#include "game/core/UserDataJson.h"

using MossgroveGames::FileUtilities;
namespace fs = std::filesystem;

namespace {
constexpr uint8_t REPEAT = 0xFE;
constexpr size_t MAX_FILE = 1u << 20;

std::string dataDir;
pid_t gonePid = 0;            // a process that has ended
std::string liveTemp;         // a temporary named by pid 1, which runs

std::string Expand(const uint8_t* data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && out.size() < MAX_FILE;) {
        if (data[i] == REPEAT && i + 2 < size) {
            size_t times = (size_t(data[i + 1]) + 1) * (size_t(data[i + 1]) + 1), len = data[i + 2];
            if (len >= 1 && len <= 16 && i + 3 + len <= size) {
                for (size_t k = 0; k < times && out.size() < MAX_FILE; ++k)
                    out.append(reinterpret_cast<const char*>(data + i + 3), len);
                i += 3 + len;
                continue;
            }
        }
        out += char(data[i++]);
    }
    if (out.size() > MAX_FILE) out.resize(MAX_FILE);
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "load path fault: %s\n", what.c_str());
    std::abort();
}

std::string Text(const UserData& u) { return FileUtilities::SerializeObjectToText(u); }

void CheckShape(const UserData& u) {
    if (!u.dailyRewardInfo || !u.dicSetting || u.dicSetting->size() < 3 || !u.countryLib || !u.unlockedBackgrounds ||
        !u.dailyRewardInfo->hasClaim || u.dailyRewardInfo->hasClaim->size() != 5)
        Fault("the record is not checked");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsoleEnabled(false);
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string tmpl = base + "/ft_load_fuzz_XXXXXX";
    if (!mkdtemp(tmpl.data())) Fault("no data folder");
    dataDir = tmpl;
    Application::SetPersistentDataPath(dataDir);
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    gonePid = child;
    liveTemp = dataDir + "/.user_data.tmp1_0";
    std::ofstream(liveTemp) << "{\"level\":";
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = dataDir + "/user_data";
    const std::string staleTemp = dataDir + "/.user_data.tmp" + std::to_string(gonePid) + "_" + std::to_string(size % 3);
    std::string text = Expand(data, size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(staleTemp) << text.substr(0, 16);

    GameSystem::userdata.reset();
    GameSystem::LoadUserData();
    if (!GameSystem::userdata) Fault("no record after the load");
    CheckShape(*GameSystem::userdata);
    const std::string record = Text(*GameSystem::userdata);

    // What is on disk now reads back to the record in memory.
    std::optional<UserData> back;
    try {
        back = FileUtilities::DeserializeObjectFromFile<UserData>("user_data");
    } catch (const std::exception& e) {
        Fault(std::string("the file left behind does not read: ") + e.what());
    }
    if (!back) Fault("the file left behind reads as nothing");
    back->CheckValid();
    if (Text(*back) != record) Fault("the file left behind reads as another record:\n" + Text(*back) + "\n" + record);

    if (kill(gonePid, 0) != 0 && fs::exists(staleTemp)) Fault("a stale temporary was left");
    if (!fs::exists(liveTemp)) Fault("the temporary of a running process was deleted");

    // A second start reads what the first left, and writes nothing.
    const std::string onDisk = ReadFile(file);
    GameSystem::userdata.reset();
    GameSystem::LoadUserData();
    if (!GameSystem::userdata || Text(*GameSystem::userdata) != record) Fault("a second start reads another record");
    if (ReadFile(file) != onDisk) Fault("a second start rewrote the file");
    GameSystem::userdata.reset();
    return 0;
}
