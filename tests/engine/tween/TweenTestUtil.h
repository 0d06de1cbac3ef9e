#pragma once
// Small pieces shared by the tween tests.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

namespace tweentest {
struct Box {
    float v = 0;
    int sets = 0;
};

inline Tween TweenBox(Box* b, float to, float duration) {
    return Tween::To([b] { return b->v; },
                     [b](float x) {
                         b->v = x;
                         ++b->sets;
                     },
                     to, duration);
}

inline GameObject* Make(const char* name, Vector3 pos = {0, 0, 0}) {
    GameObject* g = GameObject::Create(name);
    g->transform->SetLocalPosition(pos);
    return g;
}

// Runs `fn` in its Update of frame `frame`: for tweens made in the middle of a frame.
struct OnFrame : ComponentT<OnFrame> {
    int frame = -1;
    std::function<void()> fn;
    void Update() override {
        if (fn && Time::frameCount == frame) fn();
    }
};
}  // namespace tweentest
