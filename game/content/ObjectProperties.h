#pragma once
// A registry of objects placed in the scene, indexed by position. Subclasses fill `collection`
// in Init, which the creation step runs.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class GameObject;

class ObjectProperties : public ComponentT<ObjectProperties> {
public:
    ObjectProperties() = default;
    // A copy starts with an empty registry, as a new component does; its own Init fills it.
    ObjectProperties(const ObjectProperties& other) : ComponentT(other), onLoadComplete(other.onLoadComplete), ready(other.ready) {}

    std::map<int, GameObject*> collection;  // borrowed
    Event<> onLoadComplete;  // bound in the scene; never raised by the registry itself
    bool ready = false;      // never set by the registry itself

protected:
    void Awake() override { Init(); }
    virtual void Init() {}
};
