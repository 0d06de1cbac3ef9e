#pragma once
// The real game scene over the build's content pack, in-process on the null platform with the
// stepped clock: a fresh data folder per test, the record written there first when a test needs
// a particular one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "game/core/FileUtilities.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/scene/GameScene.h"
#include "game/scene/GameStateSnapshot.h"

#ifndef FLAGTRAIL_PACK_DIR
#error "FLAGTRAIL_PACK_DIR must name the build's content pack"
#endif

class SceneTest : public ::testing::Test {
protected:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Input::Reset();
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        platform = CreateNullPlatform();
        PlatformOptions po;
        po.width = 540;
        po.height = 960;
        po.headless = true;
        platform->Init(po);
        Screen::SetSize(540, 960);
        GameSystem::userdata.reset();
    }

    void TearDown() override {
        world.reset();
        GameSystem::userdata.reset();
        Time::timeScale = 1;
        Input::Reset();
        platform->Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }

    // A save file for the boot object to find, as an earlier run would have left it.
    void SaveRecord(const UserData& u) {
        GameSystem::userdata = std::make_unique<UserData>(u);
        ASSERT_TRUE(GameSystem::SaveUserDataToLocal());
        GameSystem::userdata.reset();
    }

    // Builds the scene and lets the controller's first frame start the level.
    GameSceneObjects Boot(std::string packDir = FLAGTRAIL_PACK_DIR) {
        world = std::make_unique<World>("game");
        GameSceneObjects o = GameScene::Build({packDir, true});
        Step(2);
        return o;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(DT);
    }

    static nlohmann::json Catalog() {
        std::ifstream in(std::filesystem::path(FLAGTRAIL_PACK_DIR) / "catalog.json");
        return nlohmann::json::parse(in);
    }
    // Country of level `index` of the curated order (the active one by default).
    static std::string CuratedCountry(int index) {
        nlohmann::json c = Catalog();
        std::string key = c["levelOrders"][0]["levels"][index];
        return c["levels"][key]["countryName"];
    }
    static int CuratedCount() { return int(Catalog()["levelOrders"][0]["levels"].size()); }

    UserData Saved() const {
        auto u = MossgroveGames::FileUtilities::DeserializeObjectFromFile<UserData>(GameSystem::USER_DATA_FILE_NAME);
        EXPECT_TRUE(u.has_value()) << "no save file";
        return u.value_or(UserData());
    }

    GameManager* Gm() const { return GameManager::Instance; }
    LevelDrawFlag* Level() const { return Gm() ? Gm()->currentLevel() : nullptr; }

    std::unique_ptr<Platform> platform;
    std::unique_ptr<World> world;
    std::filesystem::path dataDir;
    LogCapture log;
};
