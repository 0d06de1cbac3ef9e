#pragma once
// The in-house tracker's record of one device: stored as JSON whose members are these fields, in
// this order, with these names (the local file "fl_user_data" and the database node hold the same
// text). Texts may be absent (JSON null); so may the lists and objects of a record read from a
// file, which the tracker then makes sure exist before it uses them.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/OrderedDictionary.h"
#include "game/services/ITracker.h"

namespace FathomlineSDK {

using ::FathomlineEvent;
const char* FathomlineEventName(FathomlineEvent e);  // "inter_success", ...

enum class FathomlineUserProperty { no_internet = 0, super_inter = 1, reward = 2, super_reward = 3 };
const char* FathomlineUserPropertyName(FathomlineUserProperty p);  // "no_internet", ...

struct FathomlineConstants {
    static constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
    static constexpr const char* FILE_NAME = "fl_user_data";
    static constexpr float MIN_SECONDS_ANALYTICS = 20.0f;  // game-clock seconds between periodic saves
    static constexpr const char* FIRST_OPEN_EVENT_NAME = "fathomline_first_open";
};

struct FathomlineWinLoseData {
    int winCount = 0;
    int loseCount = 0;
    int timeSpent = 0;  // not written by the game
};

// Only the four success counts are ever increased; failures and revenues stay 0.
struct FathomlineUserRevenue {
    int interSuccess = 0;
    int interFailed = 0;
    double interRevenue = 0;
    int rewardSuccess = 0;
    int rewardFailed = 0;
    double rewardRevenue = 0;
    int appOpenSuccess = 0;
    int appOpenFailed = 0;
    double appOpenRevenue = 0;
    int bannerSuccess = 0;
    int bannerFailed = 0;
    double bannerRevenue = 0;
};

struct FathomlineUser {
    std::optional<std::string> id;       // the player's key; also the database node's name
    bool firstOpen = false;              // the first-open event has been sent
    double startPlayDay = 0;             // days since 0001-01-01 (UTC clock) when tracking started
    std::optional<std::string> lastPlayDay;  // local date of the last day played, "yyMMdd"
    int totalPlayDay = 0;                // distinct days played
    float totalPlayTime = 0;             // seconds played, over all runs
    int retentionType = 0;               // whole days since startPlayDay
    int lastInterShow = 0;               // not written by the game
    int level = -1;                      // level last reported
    int maxLevel = 0;
    std::optional<std::string> language;  // the system language's name, e.g. "English"
    bool internetDisable = false;         // not written by the game
    std::optional<std::string> appVersion;          // version of the last run
    std::optional<std::string> originalAppVersion;  // version at the first run on the device
    int sessionCount = 0;                 // runs in which tracking started
    int exceptionCount = 0;               // not written by the game
    std::optional<std::string> installerName;
    int totalSkippedIntertistial = 0;     // not written by the game
    int currentLevelPlayed = 0;           // not written by the game
    int noInternetInterFailCount = 0;     // interstitial failures while offline
    std::optional<std::vector<std::string>> actionChecker = std::vector<std::string>{};  // kept empty
    std::optional<OrderedDictionary<std::string, FathomlineWinLoseData>> winloseDatas =
        OrderedDictionary<std::string, FathomlineWinLoseData>{};  // by level, as decimal text
    std::optional<FathomlineUserRevenue> revenue = FathomlineUserRevenue{};
    std::optional<std::vector<std::string>> properties = std::vector<std::string>{};  // in order of first award
    std::optional<OrderedDictionary<std::string, std::string>> remoteConfigs =
        OrderedDictionary<std::string, std::string>{};  // remote settings at the last save

    void EnsureMembers();  // every list and object member exists
};

void to_json(nlohmann::ordered_json& j, const FathomlineWinLoseData& v);
void to_json(nlohmann::ordered_json& j, const FathomlineUserRevenue& v);
void to_json(nlohmann::ordered_json& j, const FathomlineUser& v);
// Missing members keep their initial values; a member of the wrong type throws JsonRead::Error.
void from_json(const nlohmann::ordered_json& j, FathomlineUser& v);

}  // namespace FathomlineSDK
