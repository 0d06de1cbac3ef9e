#pragma once
// Names one asset of the content store: an address key or a path under the pack root. Components
// keep references as plain values; the store keeps what was loaded for them (see ContentStore).
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ContentReference {
    std::string key;            // address key, or a pack-relative path ("levels/France.prefab.json")
    std::string subObjectName;  // name of a part of the asset; carried for messages, not resolved

    bool RuntimeKeyIsValid() const { return !key.empty(); }

    // A reference is written either as a plain string (the key) or as
    // { "key": "...", "subObjectName": "..." }. Anything else gives an empty reference.
    static ContentReference FromJson(const nlohmann::json& j);
};
