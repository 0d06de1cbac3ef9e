#pragma once
// The object tree as JSON for drive mode: names, active flags, world positions, and whatever each
// component reports through ISnapshotSource.
#include <nlohmann/json.hpp>

class GameObject;
class World;

namespace SceneSnapshot {
nlohmann::json Describe(const GameObject& obj);  // this object and its subtree
// {"scene": name, "objects": [roots of the active scene], "persistent": [DontDestroyOnLoad roots]}
nlohmann::json DescribeWorld(World& world);
// "Root/Child/Grandchild" in the active scene, then the persistent one; null when not found.
GameObject* FindByPath(World& world, const std::string& path);
std::string PathOf(const GameObject& obj);
}  // namespace SceneSnapshot
