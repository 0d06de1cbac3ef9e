/*
 * Clears every opacity in OnEnable, then lets a coroutine time the fades.
 */
#include "game/toolkit/effects/EffectOnOpen.h"

#include "engine/core/CloneMap.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

void EffectOnOpen::OnCloned(const CloneMap& map) {
    map.RemapInPlace(parent);
    for (CanvasGroup*& g : fadeElenemt) map.RemapInPlace(g);
}

void EffectOnOpen::OnEnable() {
    if (parent) parent->alpha = 0;
    for (CanvasGroup* g : fadeElenemt)
        if (g) g->alpha = 0;
    StartCoroutine(Reveal());
}

Routine EffectOnOpen::Reveal() {
    if (parent) DOFade(parent, 1, fadeTime);
    co_await WaitForSeconds(fadeTime);
    // By index: the list may be edited while the reveal waits.
    for (size_t i = 0; i < fadeElenemt.size(); ++i) {
        if (CanvasGroup* g = fadeElenemt[i]) DOFade(g, 1, fadeTime);
        // With the defaults, elements start at 0.3 s, 0.4 s, 0.5 s and so on, so their fades
        // overlap. An empty entry still uses up its delay.
        co_await WaitForSeconds(delayTime);
    }
}
