#pragma once
// Scenes the app can start by name. The game registers "game" when it exists; until then "game"
// falls back to the showcase.
#include <functional>
#include <string>
#include <vector>

class World;

namespace AppScenes {
using Builder = std::function<void()>;  // builds into the active scene of the current world
void Register(const std::string& name, Builder builder);
bool Has(const std::string& name);
std::vector<std::string> Names();
// Builds `name` into the current world and registers every known scene with it for LoadScene;
// false (and a log line) when nobody registered that name.
bool Build(World& world, const std::string& name);
void RegisterBuiltIns();  // the showcase, and "game" while the game has none of its own
}  // namespace AppScenes
