#include "engine/content/ComponentRegistry.h"

#include <map>

#include "engine/core/Debug.h"

namespace {
// Function-local so registration from static initialisers elsewhere is safe.
std::map<std::string, ComponentRegistry::Factory>& Types() {
    static std::map<std::string, ComponentRegistry::Factory> types;
    return types;
}
}  // namespace

void ComponentRegistry::Add(const std::string& typeName, Factory factory) {
    auto& types = Types();
    if (types.count(typeName))
        Debug::LogWarning("ComponentRegistry: '" + typeName + "' registered again; the later reader is used");
    types[typeName] = std::move(factory);
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) { return Types().count(typeName) != 0; }

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& typeName) {
    auto& types = Types();
    auto it = types.find(typeName);
    return it == types.end() ? nullptr : &it->second;
}

void ComponentRegistry::Unregister(const std::string& typeName) { Types().erase(typeName); }
