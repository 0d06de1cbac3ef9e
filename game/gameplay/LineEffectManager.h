#pragma once
// Fills a guide stripe with evenly spaced copies of a short line that slide across it forever.
#include "engine/core/Component.h"

class GameObject;

class LineEffectManager : public ComponentT<LineEffectManager> {
public:
    int count = 6;
    GameObject* prefabLineEffect = nullptr;  // a line with an EffectHint
    float startPos = -2;  // local x
    float endPos = 2;     // local x
    float speed = 3;      // seconds per full run from startPos to endPos

    // Local x of copy k of `count`; copies k = 0 .. count − 2 are made.
    static float CopyX(int k, int count, float startPos, float endPos);

protected:
    void Start() override;
};
