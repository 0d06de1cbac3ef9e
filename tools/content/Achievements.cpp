/*
 * Turns the text of the achievements source into the JSON for the pack, entry by entry in source
 * order. The first bad entry throws, so a caller gets a complete list or none.
 */
#include "content/Achievements.h"

namespace content {

fs::path AchievementsPath(const fs::path& src) { return src / "content" / "achievements.json"; }

ordered_json CompileAchievements(const std::string& sourceText, const std::string& sourceName, int levelCount,
                                 const std::set<std::string>& uiArt) {
    // With exceptions off, broken JSON comes back as a discarded value and ends in the same
    // ContentError as a wrong shape.
    ordered_json doc = ordered_json::parse(sourceText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array())
        throw ContentError(sourceName + ": expected {\"achievements\": [...]}");
    ordered_json out = ordered_json::array();
    int n = 0;
    for (const ordered_json& a : doc["achievements"]) {
        // Counts from 0, so the first entry is "achievement 0". The title joins the text further
        // down, once it is known to be a string.
        std::string where = sourceName + ": achievement " + std::to_string(n++);
        if (!a.is_object()) throw ContentError(where + " is not an object");
        for (const char* key : {"badge", "title", "description"})
            if (!a.contains(key) || !a[key].is_string() || a[key].get<std::string>().empty())
                throw ContentError(where + " needs a non-empty \"" + key + "\"");
        std::string badge = a["badge"];
        where += " (" + a["title"].get<std::string>() + ")";
        if (!uiArt.count(badge)) throw ContentError(where + ": no badge content/ui/" + badge + ".svg");
        int flags = 0;
        // A missing "flags" becomes null here, fits neither branch and reaches the throw. So does
        // 3.0, which is not stored as an integer.
        const ordered_json& f = a.value("flags", ordered_json());
        if (f.is_string() && f.get<std::string>() == "all") {
            flags = levelCount;
        } else if (f.is_number_integer() && f.get<int>() >= 1 && f.get<int>() <= levelCount) {
            flags = f.get<int>();
        } else {
            throw ContentError(where + ": \"flags\" must be a whole number from 1 to " + std::to_string(levelCount) +
                               " or \"all\"");
        }
        out.push_back({{"title", a["title"]},
                       {"description", a["description"]},
                       {"flags", flags},
                       {"badge", {{"texture", "ui/" + badge + ".png"}, {"pixelsPerUnit", 100.0}, {"pivot", {0.5, 0.5}}}}});
    }
    return {{"achievements", out}};
}

}  // namespace content
