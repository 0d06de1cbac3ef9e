#include "game/core/UserData.h"

void UserData::CheckValid() {
    if (!dailyRewardInfo) dailyRewardInfo = DailyRewardInfo();
    if (!unlockedBackgrounds) unlockedBackgrounds = std::vector<BackgoundID>();
    if (!dicSetting) dicSetting = OrderedDictionary<SettingKey, bool>();
    for (SettingKey key : {SettingKey::Sound, SettingKey::Music, SettingKey::Vibration})
        if (!dicSetting->contains(key)) dicSetting->emplace(key, true);
    auto& claims = dailyRewardInfo->hasClaim;
    if (!claims) claims = std::vector<bool>(5, false);
    // A list of another length cannot be mapped to the five slots: every earlier claim is forgotten.
    if (claims->size() != 5) claims = std::vector<bool>(5, false);
    if (!countryLib) countryLib = OrderedDictionary<std::string, LevelState>();
}
