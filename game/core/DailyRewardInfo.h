#pragma once
// Daily-reward state inside the player record. Field order is the save file's key order.
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include "game/core/DateTime.h"

class DailyRewardInfo {
public:
    DailyRewardInfo() = default;

    DateTime lastGetRewardTime;  // last claim of the free timed gift (slot 0); only its time of day is used
    double freeTimeRemain = 0;   // seconds until the free timed gift can be claimed again
    int64_t lastRewardTick = 0;  // always 0; kept in the file, never read
    // Claim flags of the five slots; absent (null in the file) or of another length until CheckValid.
    std::optional<std::vector<bool>> hasClaim = std::vector<bool>(5, false);

    bool operator==(const DailyRewardInfo&) const = default;
};

// Save-file JSON (UserDataJson.cpp); declared here so every user of the record finds them.
void to_json(nlohmann::ordered_json& j, const DailyRewardInfo& v);
void from_json(const nlohmann::ordered_json& j, DailyRewardInfo& v);
