#pragma once
// One achievement as the content pack holds it (achievements.json): its badge, title, one-line
// description and the number of flags drawn that reaches it. Lists of them are sorted by the
// requirement, compared as whole numbers.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Sprite.h"

struct AchievementsReadable {
    SpritePtr achievementImage;
    std::string achievementTitle;
    std::string achievementDescription;
    float achievementNumberFlagRequire = 0;
    std::string badge;  // the badge's texture in the pack, "ui/achievement_05.png"

    int Requirement() const { return int(achievementNumberFlagRequire); }  // truncated
};

namespace Achievements {
// Ascending by the truncated requirement; equal ones keep their order.
void Sort(std::vector<AchievementsReadable>& list);
// Index of the last achievement of a sorted list whose requirement is at most `count`; -1 for none.
int LastReached(const std::vector<AchievementsReadable>& sorted, int count);
// The entries of achievements.json; `badge` turns a texture key into its sprite (null: no picture).
// A malformed entry is logged and left out.
std::vector<AchievementsReadable> Parse(const nlohmann::json& doc,
                                        const std::function<SpritePtr(const std::string&)>& badge);
// Keys of the record's countryLib: the flags drawn; 0 without a record or a map.
int FlagsDrawn();
}  // namespace Achievements
