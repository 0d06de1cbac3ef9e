#pragma once
// A scene with a background manager over a list of backgrounds (plain objects, no pictures), a
// fresh player record saved to a scratch folder, and a rewarded advert the test pays or closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/services/IAds.h"
#include "tests/game/core/GameEventsLog.h"

// The screens and taps raised as game events ("appear <screen>", "click <button>").
struct Events {
    std::vector<std::string> calls;
    GameEventsLog log{[this](std::string s) { calls.push_back(std::move(s)); }};
    int Count(const std::string& s) const { return int(std::count(calls.begin(), calls.end(), s)); }
};

// Rewarded adverts that wait for the test: Pay() earns the reward, Close() ends without it.
struct PendingRewarded : IAds {
    std::vector<std::string> placements;
    std::function<void()> pending;
    Provide<IAds> provide{this};

    void ShowIntertistial(std::function<void()> done, const std::string&) override {
        if (done) done();
    }
    bool ShowRewardedAds(std::function<void()> done, const std::string& placement) override {
        placements.push_back(placement);
        pending = std::move(done);
        return true;
    }
    void ShowAds(int) override {}
    void Pay() {
        auto fn = std::move(pending);
        pending = nullptr;
        if (fn) fn();
    }
    void Close() { pending = nullptr; }
};

struct BackgroundEntry {
    BackgoundID id;
    std::string countryName;
    bool needUnlock;
};

// Free sky first, then two countries to unlock.
inline const std::vector<BackgroundEntry> THREE = {
    {BackgoundID::Deafult, "Sky", false}, {BackgoundID::Japan, "Japan", true}, {BackgoundID::Egypt, "Egypt", true}};

class BackgroundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-backgrounds-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        Time::timeScale = 1;
        world.Step(Time::STEP);
    }
    void TearDown() override {
        Tween::KillAll();
        GameSystem::userdata.reset();
        Time::timeScale = 1;
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Time::STEP);
    }
    UserData& Record() const { return *GameSystem::userdata; }
    std::vector<BackgoundID> Unlocked() const { return Record().unlockedBackgrounds.value_or(std::vector<BackgoundID>{}); }
    nlohmann::json Saved() const {
        std::ifstream in(dataDir / GameSystem::USER_DATA_FILE_NAME);
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The manager over `entries`, its children made first and inactive, as the scene places them;
    // `before` runs on the manager before it wakes (to attach a chooser, say).
    BackgroundManager* Build(const std::vector<BackgroundEntry>& entries, std::function<void(GameObject*)> before = {}) {
        GameObject* root = GameObject::Create("BackgroundManager");
        root->SetActive(false);
        manager = root->AddComponent<BackgroundManager>();
        for (const BackgroundEntry& s : entries) {
            GameObject* g = GameObject::Create(s.countryName, root->transform);
            g->SetActive(false);
            auto* b = g->AddComponent<Background>();
            b->data.id = s.id;
            b->data.countryName = s.countryName;
            b->data.needUnlock = s.needUnlock;
        }
        if (before) before(root);
        root->SetActive(true);
        return manager;
    }
    static std::vector<BackgoundID> Ids(const std::vector<Background*>& list) {
        std::vector<BackgoundID> out;
        for (Background* b : list) out.push_back(b->data.id);
        return out;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (Background* b : manager->allBackgrounds)
            if (b->gameObject->activeSelf()) out.push_back(b->data.countryName);
        return out;
    }

    World world;
    std::filesystem::path dataDir;
    BackgroundManager* manager = nullptr;
};
