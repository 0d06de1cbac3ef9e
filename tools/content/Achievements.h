#pragma once
// The achievements of content/achievements.json, checked and written into the pack as
// achievements.json: each with its badge texture (a UI picture of content/ui), title, one-line
// description and the number of flags drawn that reaches it ("all" = every level of the pack).
#include <set>
#include <string>

#include "content/Util.h"

namespace content {

fs::path AchievementsPath(const fs::path& src);

// Throws ContentError naming the file and the entry for an entry that is incomplete, a badge that
// is not among `uiArt` (the UI pictures' names), or a requirement that is not a whole number from
// 1 to `levelCount` or "all".
ordered_json CompileAchievements(const std::string& sourceText, const std::string& sourceName, int levelCount,
                                 const std::set<std::string>& uiArt);

}  // namespace content
