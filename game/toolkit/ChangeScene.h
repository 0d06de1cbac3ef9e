#pragma once
// For buttons: loads a scene by name.
#include <string>

#include "engine/core/Component.h"

class ChangeScene : public ComponentT<ChangeScene> {
public:
    void ChangeToScene(const std::string& name);
};
