#include "app/AppGame.h"

#include <iostream>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "app/AppScenes.h"
#include "app/DriveSession.h"
#include "app/QuitSignals.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/fathomline/FathomlineSaveLoadData.h"
#include "game/core/GameSystem.h"
#include "game/scene/Autoplay.h"
#include "game/scene/SceneBackgrounds.h"
#include "game/scene/GameDrive.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAds.h"
#include "game/scene/GameStateSnapshot.h"

namespace {
// The events logged since the last snapshot, the readiness gate and the tracker's record.
nlohmann::json AnalyticsSection() {
    nlohmann::json out = Services::AnalyticsSnapshot();
    out["ready"] = FirebaseManager::isReady.load();
    const auto& record = FathomlineSDK::FathomlineSaveLoadData::userData;
    // The record is written as ordered_json, a different type, so it goes through text to become
    // plain json. With no record the key is still there, holding null.
    out["tracker"] = record ? nlohmann::json::parse(nlohmann::ordered_json(*record).dump()) : nlohmann::json(nullptr);
    return out;
}
}  // namespace

void AppGame::Register(const AppOptions& o) {
    // These option structs are locals, so the builder captures them by value: it runs after
    // Register has returned.
    GameSceneOptions so;
    so.packDir = o.packDir;
    so.headless = o.headless;
    so.steppedClock = o.headless || o.stepped;
    so.loadingScreen = !o.noLoading;
    ServicesOptions services;
    services.remoteConfigUrl = o.remoteConfigUrl;
    services.databaseUrl = o.databaseUrl;
    services.windowed = !o.headless;
    AppScenes::Register(GameScene::NAME, [so, services] {
        // The outside services' stand-ins, with the data folder's services.json, before anything asks.
        Services::UseStandIns(services);
        GameScene::Build(so);
        GameStateSnapshot::Register();
        SnapshotProviders::Register("ads", [] {
            nlohmann::json ads = Services::AdsSnapshot();
            ads["manager"] = SceneAds::Snapshot();
            return ads;
        });
        SnapshotProviders::Register("analytics", [] { return AnalyticsSection(); });
    });
    DriveSession::RegisterCommand("services", [](const nlohmann::json& c, const DriveSession::Stepper&) {
        // Indexing a const json with a key it lacks is undefined, so "set" is looked for first;
        // without it Configure gets an empty object.
        if (!c.contains("set")) return Services::Configure(nlohmann::json::object());
        return Services::Configure(c["set"]);
    });
    DriveSession::RegisterCommand("draw", [](const nlohmann::json& c, const DriveSession::Stepper& step) {
        return GameDrive::Draw(c, step);
    });
    DriveSession::RegisterCommand("ticket", [](const nlohmann::json& c, const DriveSession::Stepper&) {
        return SceneBackgrounds::ShowTicket(c);
    });
}

int AppGame::RunAutoplay(World& world, const AppOptions& o, bool canRender) {
    Autoplay player(o.autoplay);
    int frames = 0;
    while (!player.done() && !player.failed() && !QuitSignals::Check()) {
        player.BeforeFrame();
        world.Step(Time::STEP);
        // The && stops early without GL and skips this increment, so the next line counts instead;
        // either way a pass adds one. With GL, frames 30, 60, 90 and so on are drawn.
        if (canRender && ++frames % RENDER_EVERY == 0) Renderer::Render();
        if (!canRender) ++frames;
    }
    // This also runs after a failure or a signal, so progress made so far is kept.
    if (GameSystem::userdata) GameSystem::SaveUserDataToLocal();
    rusage usage{};
    // ru_maxrss is the peak of the whole process, start-up included; Linux gives it in kilobytes.
    getrusage(RUSAGE_SELF, &usage);
    nlohmann::json summary = {{"ok", player.done()},
                              {"autoplay", player.target()},
                              {"won", player.levelsWon()},
                              {"lost", player.levelsLost()},
                              {"adverts", player.advertsClosed()},
                              {"frames", Time::frameCount},
                              {"gameSeconds", Time::time},
                              {"level", GameSystem::userdata ? GameSystem::userdata->level : -1},
                              {"peakRssKB", usage.ru_maxrss}};
    if (player.failed()) summary["error"] = player.failureReason();
    else if (!player.done() && QuitSignals::Received()) summary["error"] = "interrupted by a signal";
    std::cout << summary.dump() << std::endl;
    Debug::Log("autoplay: " + summary.dump());
    // An interrupted run returns 1, just as a failed one does.
    return player.done() ? 0 : 1;
}
