#pragma once
// The earlier layout of the player record, read only to rescue an old save file: the background
// was a text and the unlocked backgrounds a list of texts. Only level, maxLevel, the two free
// counts and countryLib are ever taken over from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include "game/core/DailyRewardInfo.h"
#include "game/core/LevelState.h"
#include "game/core/OrderedDictionary.h"
#include "game/core/SettingKey.h"

class UserDataOld {
public:
    UserDataOld() = default;

    int32_t level = 0;
    int32_t maxLevel = 0;
    int32_t totalIntertistial = 0;
    int32_t totalRewarded = 0;
    std::optional<DailyRewardInfo> dailyRewardInfo = DailyRewardInfo();
    std::optional<std::string> backgroundName;
    int32_t winCount = 0;
    int32_t loseCount = 0;
    int32_t freeAutoDrawCount = 3;
    int32_t freeHintCount = 1;
    std::optional<OrderedDictionary<std::string, LevelState>> countryLib = OrderedDictionary<std::string, LevelState>();
    std::optional<OrderedDictionary<SettingKey, bool>> dicSetting = OrderedDictionary<SettingKey, bool>();
    std::optional<std::vector<std::optional<std::string>>> unlockedBackgrounds =
        std::vector<std::optional<std::string>>();

    bool operator==(const UserDataOld&) const = default;
};

// Save-file JSON (UserDataJson.cpp); declared here so every user of the record finds them.
void to_json(nlohmann::ordered_json& j, const UserDataOld& v);
void from_json(const nlohmann::ordered_json& j, UserDataOld& v);
