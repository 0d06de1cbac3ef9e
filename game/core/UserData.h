#pragma once
// Everything the game remembers about the player between runs. Field names are the save file's
// keys, letter for letter, and the field order is the key order. Objects, maps and lists may be
// absent (null in the file) until CheckValid repairs them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include "game/core/BackgoundID.h"
#include "game/core/DailyRewardInfo.h"
#include "game/core/LevelState.h"
#include "game/core/OrderedDictionary.h"
#include "game/core/SettingKey.h"

class UserData {
public:
    UserData() = default;

    int32_t level = 0;  // index of the level to play; loaded modulo the catalogue size, may grow past it
    int32_t maxLevel = 0;
    int32_t totalIntertistial = 0;
    int32_t totalRewarded = 0;
    std::optional<DailyRewardInfo> dailyRewardInfo = DailyRewardInfo();
    BackgoundID backgroundId = BackgoundID::Deafult;
    int32_t winCount = 0;   // wins since the gameplay scene last started
    int32_t loseCount = 0;  // losses in a row
    int32_t freeAutoDrawCount = 3;
    int32_t freeHintCount = 1;
    // Finished countries (upper-case names) in the order they were finished; the key count is the
    // number of flags drawn, whatever the values.
    std::optional<OrderedDictionary<std::string, LevelState>> countryLib = OrderedDictionary<std::string, LevelState>();
    std::optional<OrderedDictionary<SettingKey, bool>> dicSetting = OrderedDictionary<SettingKey, bool>();  // true = on
    std::optional<std::vector<BackgoundID>> unlockedBackgrounds = std::vector<BackgoundID>();

    // Repairs a record read from a file: fills what is absent, all settings present, five claim
    // flags. Numbers are left as they are.
    void CheckValid();

    bool operator==(const UserData&) const = default;
};

// Save-file JSON (UserDataJson.cpp); declared here so every user of the record finds them.
void to_json(nlohmann::ordered_json& j, const UserData& v);
void from_json(const nlohmann::ordered_json& j, UserData& v);
