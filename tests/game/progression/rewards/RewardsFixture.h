/*
 * Gives each test its own world, record and data folder, and lets it move time by hand in fixed
 * frames. SetUp points the data path at the new folder before it makes the record, and TearDown
 * drops the record before deleting that folder. The advert stub holds a reward callback until the
 * test calls Pay, so asking for an advert and earning its reward are separate steps.
 */
#pragma once
// The rewards on the null platform with the stepped clock: a fresh record saved to a temporary
// folder, an object pool, and a scripted rewarded-advert service.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/services/IAds.h"
#include "game/toolkit/SimpleObjectPool.h"

namespace rwtest {

// Rewarded adverts that start when `fill` and pay when the test says so.
struct ScriptedAds : IAds {
    bool fill = true;
    std::vector<std::string> placements;
    std::function<void()> pendingReward;
    Provide<IAds> provide{this};
    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        IAds::Null().ShowIntertistial(std::move(done), placement);
    }
    bool ShowRewardedAds(std::function<void()> onRewarded, const std::string& placement) override {
        // Noted before the fill check, so refused requests are listed too.
        placements.push_back(placement);
        if (!fill) return false;
        pendingReward = std::move(onRewarded);
        return true;
    }
    void ShowAds(int id) override { IAds::Null().ShowAds(id); }
    void Pay() {
        // The callback is moved out and the slot cleared before it runs, so a reward that asks for
        // another advert keeps its new callback, and a second Pay does nothing.
        auto fn = std::move(pendingReward);
        pendingReward = nullptr;
        if (fn) fn();
    }
};

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        static std::atomic<int> counter{0};
        // The process id separates test processes running side by side, and the counter separates
        // tests within one process.
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-rewards-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        GameObject::Create("SimpleObjectPool")->AddComponent<SimpleObjectPool>();
        world.Step(Time::STEP);
    }
    void TearDown() override {
        Tween::KillAll();
        GameSystem::userdata.reset();
        // With an error code, a folder that cannot be deleted does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Time::STEP);
    }
    // Adding 0.5 rounds to the nearest frame: 0.95 s is 57 frames.
    void Seconds(double s) { Step(int(s * 60 + 0.5)); }
    UserData& Record() { return *GameSystem::userdata; }
    DailyRewardInfo& Daily() { return *Record().dailyRewardInfo; }

    std::filesystem::path dataDir;
    World world;
};

}  // namespace rwtest
