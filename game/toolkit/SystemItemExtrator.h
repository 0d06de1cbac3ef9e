#pragma once
// Authoring convenience: objects grouped under it in a scene or prefab become root objects when it
// is created, last child first.
#include "engine/core/Component.h"

class SystemItemExtrator : public ComponentT<SystemItemExtrator> {
protected:
    void Awake() override;
};
