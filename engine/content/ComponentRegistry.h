#pragma once
// Component types that prefab JSON may name, each with a reader that fills a new component from
// its JSON object. Each world has its own registry (a world module), so types registered for one
// world, a test's among them, are never seen by another. Register once the World exists (where
// the scene is built), on the main thread:
//
//   ComponentRegistry::Register<Rotate>("Rotate", [](Rotate& r, const nlohmann::json& j, LoadContext&) {
//       r.spinSpeed = j.value("spinSpeed", r.spinSpeed);
//   });
//
// A reader may throw (nlohmann's at()/get() do); the prefab reader then skips that component and
// logs why. The component is attached only once its reader has finished.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

class LoadContext;

class ComponentRegistry final : public WorldModule {
public:
    template <class T> using Reader = std::function<void(T&, const nlohmann::json&, LoadContext&)>;
    // Makes, fills and attaches one component; returns it.
    using Factory = std::function<Component*(GameObject&, const nlohmann::json&, LoadContext&)>;

    // Into the current world's registry; without a world nothing is registered (and it says so).
    // Registering a name again replaces its reader (with a warning).
    template <class T> static void Register(const std::string& typeName, Reader<T> reader = {}) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        Add(typeName, [reader = std::move(reader)](GameObject& owner, const nlohmann::json& data,
                                                   LoadContext& ctx) -> Component* {
            auto c = std::make_unique<T>();
            c->gameObject = &owner;  // readers may look at their object; attached below
            if (reader) reader(*c, data, ctx);
            return owner.Attach(std::move(c));
        });
    }

    // Of the current world.
    static bool IsRegistered(const std::string& typeName);
    // Null when the name is unknown.
    static const Factory* Find(const std::string& typeName);
    static void Unregister(const std::string& typeName);  // tests

    ModulePhase Phase() const override { return ModulePhase::Content; }

private:
    static void Add(const std::string& typeName, Factory factory);
    static ComponentRegistry* Current();  // made on first use; null without a world

    std::map<std::string, Factory> types;
};
