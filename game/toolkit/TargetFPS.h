#pragma once
// Sets the application's frame rate when it starts.
#include "engine/core/Component.h"

class TargetFPS : public ComponentT<TargetFPS> {
public:
    int targetFPS = 60;  // frames per second

protected:
    void Start() override;
};
