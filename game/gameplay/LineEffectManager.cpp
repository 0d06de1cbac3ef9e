/*
 * Passes the run's ends and speed to EffectHint's static fields, then lays out the copies that
 * slide along it.
 */
#include "game/gameplay/LineEffectManager.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/EffectHint.h"

// With count 6 from -2 to 2 the step is 4 / 5 = 0.8, giving -2, -1.2, -0.4, 0.4 and 1.2.
float LineEffectManager::CopyX(int k, int count, float startPos, float endPos) {
    return startPos + k * (endPos - startPos) / float(count - 1);
}

void LineEffectManager::Start() {
    EffectHint::POS_START = startPos;
    EffectHint::POS_END = endPos;
    EffectHint::speed = speed;
    if (!prefabLineEffect || count <= 1) return;
    Vector3 base = prefabLineEffect->transform->localPosition();
    for (int k = 0; k < count - 1; ++k) {
        GameObject* copy = Instantiate(*prefabLineEffect, transform());
        copy->transform->SetLocalPosition({CopyX(k, count, startPos, endPos), base.y, base.z});
        copy->SetActive(true);
    }
}
