#include "game/scene/MapLoader.h"

#include <chrono>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "game/gameplay/GameManager.h"
#include "game/map/world/MapManager.h"

void MapLoader::Begin(const std::string& packRoot) {
    root = packRoot;
    done = false;
    startFrame = Time::frameCount;
}

void MapLoader::StartWorker() {
    if (worker.result.valid() || done) return;
    worker.result = std::async(std::launch::async, [packRoot = root] { return SceneMap::ReadMap(packRoot); });
}

bool MapLoader::workerDone() const {
    return worker.result.valid() && worker.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void MapLoader::Finish() {
    if (done || root.empty()) return;
    StartWorker();  // needed before the first frames are over: read now, and wait
    done = true;
    SceneMap::MapData data = worker.result.get();
    if (place) place(std::move(data));
}

bool MapLoader::Due() const {
    return shown > 0 || Time::frameCount - startFrame >= FALLBACK_FRAMES;
}

void MapLoader::LateUpdate() {
    if (playingFrame > 0) return;
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->gamePlayState() != GamePlayState::Prepare) playingFrame = Time::frameCount;
}

void MapLoader::Awake() {
    // Said once, when the swap has put the first frame with a level playing on screen.
    Screen::framePresented().AddListener(this, [this] {
        if (playingFrame == 0 || logged) return;
        logged = true;
        Debug::Log(std::string(FIRST_FRAME_LOG) + " (frame " + std::to_string(playingFrame) + ")");
    });
}

void MapLoader::Update() {
    // The frame that ended with a level playing has been drawn by now.
    if (!shown && playingFrame > 0 && Time::frameCount > playingFrame) shown = Time::frameCount;
    if (done || !Due()) return;
    StartWorker();
    if (!steppedClock && !workerDone()) return;
    if (mapManager) mapManager->EnsureCountries();  // through Finish, then registers them
    else Finish();
}

void MapLoader::OnDestroy() {
    if (worker.result.valid()) worker.result.wait();  // the worker never outlives the scene it reads for
}

void MapLoader::OnCloned(const CloneMap& map) {
    map.RemapInPlace(mapManager);
    done = true;  // a copy loads nothing: the original places the map
}
