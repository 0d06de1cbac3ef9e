#include "game/toolkit/effects/EffectFade.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/render/SpriteRenderer.h"

void EffectFade::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer)
        Debug::LogWarning("EffectFade on '" + gameObject->name + "': no SpriteRenderer on the object, nothing to blink");
}

void EffectFade::OnCloned(const CloneMap& map) { map.RemapInPlace(spriteRenderer); }

void EffectFade::OnEnable() { Blink(); }

void EffectFade::Start() { Blink(); }

void EffectFade::Blink() {
    if (!spriteRenderer) return;
    SpriteRenderer* r = spriteRenderer;
    r->color = color1;
    // From color1 itself rather than from whatever the sprite shows when the tween starts: the first
    // enable starts a second blink in Start, and reading the colour the first one has already
    // moved would leave the blink short of color1 on every way back.
    Color from = color1;
    Tween::To([from] { return from; }, [r](Color c) { r->color = c; }, color2, FADE_TIME)
        .SetTarget(r)
        .SetLoops(-1, LoopType::Yoyo);
}
