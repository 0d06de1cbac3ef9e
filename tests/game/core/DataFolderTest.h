#pragma once
// Fixture for tests that touch the save store: a fresh data folder per test, a real non-UTC
// local zone (so offsets are written), quiet console, and the boot object's statics cleared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "game/core/GameSystem.h"

// The save file of a fresh record, as the first start writes it (before CheckValid).
inline const std::string FRESH_SAVE =
    R"({"level":0,"maxLevel":0,"totalIntertistial":0,"totalRewarded":0,"dailyRewardInfo":{"lastGetRewardTime":)"
    R"("0001-01-01T00:00:00","freeTimeRemain":0.0,"lastRewardTick":0,"hasClaim":[false,false,false,false,false]},)"
    R"("backgroundId":0,"winCount":0,"loseCount":0,"freeAutoDrawCount":3,"freeHintCount":1,"countryLib":{},)"
    R"("dicSetting":{},"unlockedBackgrounds":[]})";
// The same record after CheckValid.
inline const std::string CHECKED_SAVE =
    R"({"level":0,"maxLevel":0,"totalIntertistial":0,"totalRewarded":0,"dailyRewardInfo":{"lastGetRewardTime":)"
    R"("0001-01-01T00:00:00","freeTimeRemain":0.0,"lastRewardTick":0,"hasClaim":[false,false,false,false,false]},)"
    R"("backgroundId":0,"winCount":0,"loseCount":0,"freeAutoDrawCount":3,"freeHintCount":1,"countryLib":{},)"
    R"("dicSetting":{"Sound":true,"Music":true,"Vibration":true},"unlockedBackgrounds":[]})";

class DataFolderTest : public ::testing::Test {
protected:
    // +07:00 all year, no daylight saving.
    static constexpr const char* ZONE = "ICT-7";

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        SetZone(ZONE);
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_save_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Application::SetPersistentDataPath(dir);
        GameSystem::Instance = nullptr;
        GameSystem::userdata.reset();
    }
    void TearDown() override {
        GameSystem::Instance = nullptr;
        GameSystem::userdata.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Names in the data folder other than the log, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};
