/*
 * Reads achievements from parsed JSON, orders them by requirement, and finds how far a number of
 * flags reaches in that order. LastReached expects a list that Sort has already ordered, since
 * Parse keeps the order of the document.
 */
#include "game/progression/achievements/AchievementsReadable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "game/core/GameSystem.h"

void Achievements::Sort(std::vector<AchievementsReadable>& list) {
    std::stable_sort(list.begin(), list.end(), [](const AchievementsReadable& a, const AchievementsReadable& b) {
        return a.Requirement() < b.Requirement();
    });
}

int Achievements::LastReached(const std::vector<AchievementsReadable>& sorted, int count) {
    int found = -1;
    // The last match wins, so among equal requirements the later one is returned: for 5, 10, 10,
    // 20 and a count of 10 the result is index 2.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].Requirement() <= count) found = int(i);
    return found;
}

std::vector<AchievementsReadable> Achievements::Parse(const nlohmann::json& doc,
                                                      const std::function<SpritePtr(const std::string&)>& badge) {
    std::vector<AchievementsReadable> out;
    // The order of the tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so contains has to come first.
    if (!doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array()) {
        Debug::LogWarning("Achievements: expected {\"achievements\": [...]}; there are none");
        return out;
    }
    for (const nlohmann::json& a : doc["achievements"]) {
        // A missing key yields a null value, which fails the type test just as a value of the
        // wrong type does.
        if (!a.is_object() || !a.value("title", nlohmann::json()).is_string() || !a.value("flags", nlohmann::json()).is_number()) {
            Debug::LogWarning("Achievements: an entry without a title or a number of flags is left out: " + a.dump());
            continue;
        }
        AchievementsReadable r;
        r.achievementTitle = a["title"].get<std::string>();
        r.achievementDescription = a.value("description", std::string());
        r.achievementNumberFlagRequire = a["flags"].get<float>();
        if (a.contains("badge") && a["badge"].is_object()) r.badge = a["badge"].value("texture", std::string());
        if (!r.badge.empty() && badge) r.achievementImage = badge(r.badge);
        out.push_back(std::move(r));
    }
    return out;
}

int Achievements::FlagsDrawn() {
    const UserData* u = GameSystem::userdata.get();
    return u && u->countryLib ? int(u->countryLib->size()) : 0;
}
