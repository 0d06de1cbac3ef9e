#pragma once
// A slow breathing of its object's scale between minScale and maxScale (flat in z).
#include "engine/core/Component.h"

class EffectBubble : public ComponentT<EffectBubble> {
public:
    float scale = 1;         // current scale, re-read from the x scale on every enable
    float minScale = 0.95f;  // turning points
    float maxScale = 1;
    float speed = 0.05f;     // scale units per second: one half-cycle a second by default
    bool isBigger = false;   // current direction

protected:
    void OnEnable() override;
    void Update() override;
};
