/*
 * Moves a line with two tweens: a shortened first run from wherever it was placed, then an endless
 * full run.
 */
#include "game/gameplay/EffectHint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/tween/Shortcuts.h"

// From x = 0 with ends -2 and 2 and 3 s per run, the result is 3 × 2 / 4 = 1.5 s, the same pace as
// a full run.
float EffectHint::FirstRunTime(float x, float posStart, float posEnd, float runTime) {
    float span = posEnd - posStart;
    if (span == 0) return runTime;
    return runTime * std::fabs(x - posEnd) / span;
}

void EffectHint::Start() {
    if (auto* line = GetComponent<LineRenderer>()) {
        if (auto* mask = gameObject->GetComponentInParent<SpriteMask>()) line->sortingOrder = mask->backSortingOrder + 1;
    }
    float x = transform()->localPosition().x;
    Handle<EffectHint> self = this;
    DOLocalMoveX(transform(), POS_END, FirstRunTime(x, POS_START, POS_END, speed))
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            if (self) self->Loop();
        });
}

void EffectHint::Loop() {
    Vector3 p = transform()->localPosition();
    // Must come before the tween, which starts from the current position and returns there on each
    // restart.
    transform()->SetLocalPosition({POS_START, p.y, p.z});
    DOLocalMoveX(transform(), POS_END, speed).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

// The looping tween never ends by itself, so it has to be stopped with the object.
void EffectHint::OnDestroy() { Tween::Kill(transform()); }
