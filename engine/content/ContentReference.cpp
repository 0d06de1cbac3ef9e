/*
 * Reads a reference leniently: members that are missing or not strings are left empty instead of
 * throwing, so callers check RuntimeKeyIsValid to learn whether a key was found.
 */
#include "engine/content/ContentReference.h"

#include <nlohmann/json.hpp>

ContentReference ContentReference::FromJson(const nlohmann::json& j) {
    ContentReference ref;
    if (j.is_string()) {
        ref.key = j.get<std::string>();
    } else if (j.is_object()) {
        if (auto it = j.find("key"); it != j.end() && it->is_string()) ref.key = it->get<std::string>();
        if (auto it = j.find("subObjectName"); it != j.end() && it->is_string())
            ref.subObjectName = it->get<std::string>();
    }
    return ref;
}
