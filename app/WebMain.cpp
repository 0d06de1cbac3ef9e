// The browser's entry: the data folder is mounted over IndexedDB and read back first, then the
// shell starts and the page calls one frame per display refresh. Options come from the page's
// address: ?args=--stepped%20--seed%201 (the smoke test's deterministic clock).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/SceneSnapshot.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DriveHooks.h"
#include "engine/platform/Snapshot.h"
#include "game/scene/GameDrive.h"
#include "game/scene/MapLoader.h"

namespace {
AppShell* shell = nullptr;

std::string answer;  // the last answer handed to the page (it copies it)

const char* Answer(const nlohmann::json& j) {
    answer = j.dump();
    return answer.c_str();
}

void Frame(void*) {
    bool more = shell->Frame();
    // The first frame the player can touch: the page's start-up figure.
    if (shell->frameCount() == 1) EM_ASM({ Module.flagtrailFirstFrameAt = performance.now(); });
    if (more) return;
    emscripten_cancel_main_loop();
    shell->Shutdown();
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void flagtrail_start(const char* args, int width, int height) {
    std::vector<std::string> words;
    std::istringstream in(args ? args : "");
    for (std::string w; in >> w;) words.push_back(w);
    ParsedOptions parsed = ParseOptions(words);
    if (!parsed.error.empty()) std::cerr << "flagtrail: " << parsed.error << " (ignored)\n";
    AppOptions o = parsed.error.empty() ? parsed.options : AppOptions{};
    o.dataDir = "/data";
    if (o.packDir.empty()) o.packDir = "/pack";
    o.headless = false;
    o.width = width;
    o.height = height;
    // The pack's second part arrives in the background, its last file marking it whole.
    std::string mark = o.packDir + "/.complete";
    ContentStore::WaitForFilesUntil([mark] {
        static bool complete = false;
        if (!complete) complete = std::filesystem::exists(mark);
        return complete;
    });
    // The first frame the level can be played in: the start-up figure, and then the rest of the
    // pack is asked for, so it does not slow the first download.
    Debug::AddSink([](const LogLine& line) {
        static std::atomic<bool> seen{false};
        if (line.text.rfind(MapLoader::FIRST_FRAME_LOG, 0) != 0 || seen.exchange(true)) return;
        MAIN_THREAD_ASYNC_EM_ASM({
            Module.flagtrailPlayableAt = performance.now();
            Module.flagtrailLoadRest();
        });
    });
    shell = new AppShell(o);
    if (!shell->Init()) {
        shell->Shutdown();
        return;
    }
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
}

// Read-only views for the page's tests, as drive mode reports them (docs/drive.md).
extern "C" EMSCRIPTEN_KEEPALIVE int flagtrail_frames() { return shell ? shell->frameCount() : 0; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* flagtrail_state() {
    return Answer(shell && shell->GetWorld() ? SnapshotProviders::Collect() : nlohmann::json(nullptr));
}

// The screen point (pixels, origin bottom-left) of the object at `path`, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flagtrail_point(const char* path) {
    GameObject* g = shell && shell->GetWorld() ? SceneSnapshot::FindByPath(*shell->GetWorld(), path) : nullptr;
    auto at = g && g->activeInHierarchy() && DriveHooks::screenPointOf ? DriveHooks::screenPointOf(g) : std::nullopt;
    return Answer(at ? nlohmann::json::array({at->x, at->y}) : nlohmann::json(nullptr));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* flagtrail_draw_point() {
    auto at = shell ? GameDrive::DrawAreaPoint() : std::nullopt;
    return Answer(at ? nlohmann::json::array({at->x, at->y}) : nlohmann::json(nullptr));
}

int main() {
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(true, function(err) {
            if (err) console.warn('flagtrail: saved data could not be read: ' + err);
            Module.flagtrailStart();
        });
    });
    return 0;
}
