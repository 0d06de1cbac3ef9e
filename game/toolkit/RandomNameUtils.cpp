/*
 * Picks names at random from a list that is loaded from a JSON resource on first use. Both pickers
 * go through namesList() and return an empty result when they cannot serve the request.
 */
#include "game/toolkit/RandomNameUtils.h"

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace {
RandomNameUtils::NamesList LoadNames() {
    RandomNameUtils::NamesList list;
    std::string text;
    if (!Resources::ReadText("NamesList", text)) return list;  // logged
    // With exceptions turned off, malformed text gives a discarded value, which the check below
    // rejects together with a wrong structure.
    auto j = nlohmann::json::parse(text, nullptr, false);
    auto names = j.is_object() ? j.find("names") : j.end();
    if (j.is_discarded() || !j.is_object() || names == j.end() || !names->is_array()) {
        Debug::LogError("NamesList: expected { \"names\": [ ... ] }");
        return list;
    }
    for (auto& n : *names)
        if (n.is_string()) list.names.push_back(n.get<std::string>());
    return list;
}
}  // namespace

const RandomNameUtils::NamesList& RandomNameUtils::namesList() {
    // A failed load is kept as well: the list then stays empty for the rest of the run, with no
    // second attempt.
    static const NamesList list = LoadNames();
    return list;
}

std::string RandomNameUtils::GetRandomName() {
    const auto& names = namesList().names;
    if (names.empty()) {
        Debug::LogError("RandomNameUtils: no names to pick from");
        return {};
    }
    return names[Random::Range(0, static_cast<int>(names.size()))];
}

std::vector<std::string> RandomNameUtils::GetRandomNames(int n) {
    const auto& names = namesList().names;
    // An n of zero or less passes this test and gives an empty list without an error line.
    if (n > static_cast<int>(names.size())) {
        Debug::LogError("Asking for more random names than there actually are!");
        return {};
    }
    std::vector<std::string> copy = names;
    std::vector<std::string> result;
    for (int i = 0; i < n; ++i) {
        // Each pick leaves the copy, so it cannot be drawn again: from a, b, c, the indices 1 and
        // 1 give b, then c.
        int index = Random::Range(0, static_cast<int>(copy.size()));
        result.push_back(std::move(copy[index]));
        copy.erase(copy.begin() + index);
    }
    return result;
}
