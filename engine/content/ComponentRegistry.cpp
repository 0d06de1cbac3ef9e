/*
 * Stores component factories by type name in the current world's registry module. Add goes through
 * Current, which needs a world, while lookups and removal use FindModule and treat a missing world
 * or registry as an unknown name.
 */
#include "engine/content/ComponentRegistry.h"

#include "engine/core/Debug.h"

ComponentRegistry* ComponentRegistry::Current() {
    World* w = World::Current();
    return w ? &w->Module<ComponentRegistry>() : nullptr;
}

void ComponentRegistry::Add(const std::string& typeName, Factory factory) {
    ComponentRegistry* r = Current();
    if (!r) {
        Debug::LogError("ComponentRegistry: no world to register '" + typeName + "' in; make the World first");
        return;
    }
    if (r->types.count(typeName))
        Debug::LogWarning("ComponentRegistry: '" + typeName + "' registered again; the later reader is used");
    r->types[typeName] = std::move(factory);
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) { return Find(typeName) != nullptr; }

// The pointer leads into the map: registering the name again changes the factory behind it, and
// Unregister leaves it dangling, so look it up afresh rather than keep it.
const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& typeName) {
    World* w = World::Current();
    ComponentRegistry* r = w ? w->FindModule<ComponentRegistry>() : nullptr;
    if (!r) return nullptr;
    auto it = r->types.find(typeName);
    return it == r->types.end() ? nullptr : &it->second;
}

void ComponentRegistry::Unregister(const std::string& typeName) {
    World* w = World::Current();
    if (ComponentRegistry* r = w ? w->FindModule<ComponentRegistry>() : nullptr) r->types.erase(typeName);
}
