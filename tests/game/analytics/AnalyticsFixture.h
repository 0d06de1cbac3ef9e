#pragma once
// The analytics side on the null platform with the stepped clock: a data folder of the test's own
// (and a local zone 7 hours east of UTC, so local and UTC days differ), the real stand-ins made by
// Services::UseStandIns there, the start-up holder with the remote values and the analytics
// facade, and optionally the tracker. Readers of the event logs and the tracker's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/Services.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/fathomline/Fathomline.h"
#include "game/analytics/fathomline/FathomlineRemoteConfig.h"
#include "game/analytics/fathomline/FathomlineSaveLoadData.h"
#include "game/core/GameSystem.h"

class AnalyticsTest : public ::testing::Test {
protected:
    using json = nlohmann::json;
    using ordered_json = nlohmann::ordered_json;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        setenv("TZ", "ICT-7", 1);  // +07:00 all year
        tzset();
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_analytics_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Application::SetPersistentDataPath(dir);
        sink = Debug::AddSink([this](const LogLine& l) { logged.push_back(l.text); });
    }
    void TearDown() override {
        world.reset();
        Services::Shutdown();  // every log line is written before the folder goes
        Application::SetWallClock(nullptr);
        Debug::RemoveSink(sink);
        GameSystem::userdata.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A new run: a fresh world and fresh stand-ins over the same data folder (and services.json).
    void Run(bool withTracker = false, const json& services = nullptr) {
        world.reset();
        Services::Shutdown();
        if (!services.is_null()) Write("services.json", services.dump());
        ServicesOptions options;
        options.dataFolder = dir;
        Services::UseStandIns(options);
        world = std::make_unique<World>("game");
        GameObject* holder = GameObject::Create("FirebaseManager");
        holder->SetActive(false);
        GameObject::Create("RemoteConfigManager", holder->transform)->AddComponent<RemoteConfigManager>();
        analytics = GameObject::Create("AnalyticsManager", holder->transform)->AddComponent<AnalyticsManager>();
        holder->AddComponent<FirebaseManager>();
        holder->SetActive(true);
        if (withTracker) {
            GameObject* t = GameObject::Create("Fathomline");
            t->SetActive(false);
            tracker = t->AddComponent<FathomlineSDK::Fathomline>();
            t->AddComponent<FathomlineSDK::FathomlineSaveLoadData>();
            t->AddComponent<FathomlineSDK::FathomlineRemoteConfig>();
            t->SetActive(true);
        }
    }
    void Frames(int n) { world->StepFrames(n); }
    // Until the dependency check's continuation has run (it needs a tick).
    void UntilReady() {
        for (int i = 0; i < 10 && !FirebaseManager::isReady; ++i) Frames(1);
        ASSERT_TRUE(FirebaseManager::isReady);
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc) << text;
    }
    std::vector<ordered_json> LinesOf(const char* file) {
        Services::FlushAnalytics();
        std::vector<ordered_json> out;
        std::ifstream in(PathOf(file), std::ios::binary);
        for (std::string l; std::getline(in, l);) out.push_back(ordered_json::parse(l));
        return out;
    }
    std::vector<ordered_json> Events() { return LinesOf(AnalyticsStandIn::LOG_FILE); }
    std::vector<ordered_json> Attribution() { return LinesOf(AttributionStandIn::LOG_FILE); }
    std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (auto& e : Events()) out.push_back(e["event"]);
        return out;
    }
    int Logged(const std::string& text) const {
        int n = 0;
        for (auto& l : logged) n += l == text;
        return n;
    }
    bool LoggedStartingWith(const std::string& prefix) const {
        for (auto& l : logged)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    ordered_json TrackerFile() { return ordered_json::parse(Read(FathomlineSDK::FathomlineConstants::FILE_NAME)); }

    std::string dir;
    std::unique_ptr<World> world;
    AnalyticsManager* analytics = nullptr;
    FathomlineSDK::Fathomline* tracker = nullptr;
    std::vector<std::string> logged;
    int sink = 0;
};
