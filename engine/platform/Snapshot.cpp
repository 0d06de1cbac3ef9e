/*
 * Keeps named callbacks in one map and builds a JSON object by calling them in turn.
 */
#include "engine/platform/Snapshot.h"

#include <map>

#include <nlohmann/json.hpp>

namespace {
std::map<std::string, SnapshotProviders::Provider>& Providers() {
    // Built on first use, so Register also works during the static initialisation of other files.
    static std::map<std::string, SnapshotProviders::Provider> p;
    return p;
}
}  // namespace

void SnapshotProviders::Register(const std::string& name, Provider provider) {
    Providers()[name] = std::move(provider);
}
void SnapshotProviders::Unregister(const std::string& name) { Providers().erase(name); }

nlohmann::json SnapshotProviders::Collect() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, fn] : Providers()) {
        // Calling an empty std::function would throw; its name is left out instead of being
        // reported as an error.
        if (!fn) continue;
        try {
            out[name] = fn();
        } catch (const std::exception& e) {
            out[name] = {{"error", e.what()}};
        }
    }
    return out;
}
