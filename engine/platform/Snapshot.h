#pragma once
// What drive mode's "snapshot" reports. Components describe themselves (a Text its string, an
// Image its fill), and subsystems add whole sections by name (the game's play state, the player
// record...).
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Implemented by components that have something worth reporting; the snapshot puts what
// Describe writes under the component's own key, e.g. {"Text": {"text": "Hello"}}.
class ISnapshotSource {
public:
    virtual ~ISnapshotSource() = default;
    virtual const char* SnapshotKey() const = 0;           // e.g. "Text"
    virtual void Describe(nlohmann::json& out) const = 0;  // out is an empty object
};

namespace SnapshotProviders {
using Provider = std::function<nlohmann::json()>;
// A later Register with the same name replaces the earlier provider.
void Register(const std::string& name, Provider provider);
void Unregister(const std::string& name);
// {name: provider(), ...} in name order; a provider that throws is reported as {"error": ...}.
nlohmann::json Collect();
}  // namespace SnapshotProviders
