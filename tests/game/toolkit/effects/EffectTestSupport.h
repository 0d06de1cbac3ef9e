#pragma once
// A world on the stepped clock, one frame in (so Time::deltaTime is a real 1/60 s frame), with the
// EasyEffect host, and a probe that writes what happens to an object into a shared log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/toolkit/effects/EasyEffect.h"

namespace fxtest {

// Records its object's deactivation.
struct DisableProbe : ComponentT<DisableProbe> {
    std::vector<std::string>* log = nullptr;
    void OnDisable() override {
        if (log) log->push_back("disabled");
    }
};

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        effects = GameObject::Create("EasyEffect")->AddComponent<EasyEffect>();
        world.Step(Time::STEP);
    }
    void TearDown() override {
        Time::timeScale = 1;
        Debug::SetConsoleEnabled(true);
    }

    static Vector3 Scale(const GameObject* g) { return g->transform->localScale(); }
    void Frames(int n) { world.StepFrames(n); }

    World world;
    EasyEffect* effects = nullptr;
    LogCapture logs;
};

}  // namespace fxtest
