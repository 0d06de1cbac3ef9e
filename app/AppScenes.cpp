/*
 * Keeps one table of scene builders by name and starts a scene from it. Builders have to be
 * registered before Build, which hands the table to the world and then runs the chosen one.
 */
#include "app/AppScenes.h"

#include <map>

#include "app/Showcase.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace {
// A local static is created on first use, so registration works however early it happens.
std::map<std::string, AppScenes::Builder>& Builders() {
    static std::map<std::string, AppScenes::Builder> b;
    return b;
}
}  // namespace

// A second registration under the same name replaces the first.
void AppScenes::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool AppScenes::Has(const std::string& name) { return Builders().count(name) > 0; }

std::vector<std::string> AppScenes::Names() {
    std::vector<std::string> out;
    for (auto& [n, b] : Builders()) out.push_back(n);
    return out;
}

bool AppScenes::Build(World& world, const std::string& name) {
    // Each callback holds its own copy of the builder, so later changes to the table do not reach
    // the world.
    for (auto& [n, b] : Builders()) world.RegisterScene(n, [fn = b](Scene&) { fn(); });
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        std::string known;
        for (auto& n : Names()) known += (known.empty() ? "" : ", ") + n;
        Debug::LogError("No scene named '" + name + "' (known: " + known + ")");
        return false;
    }
    it->second();
    return true;
}

void AppScenes::RegisterBuiltIns() {
    Register("showcase", [] { Showcase::Build(); });
    // Leaves a "game" that is already registered in place.
    if (!Has("game")) Register("game", [] { Showcase::Build(); });
}
