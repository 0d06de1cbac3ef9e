#pragma once
// Reads prefab JSON (docs/prefab-format.md) into a detached template tree: no hook runs on it
// until it is instantiated. Damage is logged with the file's name and skipped where it can be:
// a bad field keeps its default, an unknown or failing component is left out, a bad child is
// left out. Only text that is not JSON, or a root that is not an object, fails the whole read.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class GameObject;
class LoadContext;

class PrefabReader {
public:
    // Null with `error` set when the text is not a prefab at all.
    static std::unique_ptr<GameObject> Parse(std::string_view text, LoadContext& ctx, std::string* error);
    static std::unique_ptr<GameObject> Read(const nlohmann::json& node, LoadContext& ctx, std::string* error);
};
