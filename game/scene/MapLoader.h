#pragma once
// The start-up after the first gameplay frame. A player starts in gameplay, so the world map
// (world.json and its flag atlas, a good part of the start-up's work) is left until the first
// gameplay frame is shown: then a worker thread reads it, and its countries are put into the scene:
// - the worker starts in the frame after the first gameplay frame (whose swap this logs as
//   FIRST_FRAME_LOG, the start-up bench's mark), or FALLBACK_FRAMES after the start when no level
//   plays;
// - on the stepped clock (headless runs, drive mode, tests) that frame waits for the worker, so
//   every run sees the map arrive in the same frame; in the window the map comes in the first
//   frame the worker is done, so no frame waits for it;
// - at once, waiting for the worker, when something needs the countries earlier: the map manager's
//   EnsureCountries (a flight, a drive-mode map query) calls Finish through loadCountries.
#include <functional>
#include <future>
#include <string>

#include "engine/core/Component.h"
#include "game/scene/SceneMap.h"

class MapManager;

class MapLoader : public ComponentT<MapLoader> {
public:
    static constexpr const char* FIRST_FRAME_LOG = "First gameplay frame shown";
    static constexpr int FALLBACK_FRAMES = 120;  // frames after the start: no level came to play

    bool steppedClock = true;  // wait for the worker at the frame the map is due
    MapManager* mapManager = nullptr;  // registers the countries once placed; null: Finish alone
    // Puts the map read into the scene (main thread, once).
    std::function<void(SceneMap::MapData)> place;

    // The pack to read the map from, once it is due.
    void Begin(const std::string& packRoot);
    // Places the map, reading it now (and waiting) if the worker has not started or finished;
    // nothing when placed already.
    void Finish();
    bool placed() const { return done; }
    bool workerDone() const;  // started and finished reading

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool Due() const;
    void StartWorker();

    std::string root;  // the pack folder; empty before Begin

    // The running read. A copy holds none: a copied loader loads nothing.
    struct Job {
        std::future<SceneMap::MapData> result;
        Job() = default;
        Job(const Job&) {}
        Job& operator=(const Job&) { return *this; }
    };
    Job worker;
    bool done = false;
    int startFrame = 0;
    int playingFrame = 0;  // the first frame that ended with a level playing
    int shown = 0;         // the frame after it, when the map is due
    bool logged = false;   // FIRST_FRAME_LOG said
};
