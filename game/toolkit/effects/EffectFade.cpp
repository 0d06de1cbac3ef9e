#include "game/toolkit/effects/EffectFade.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderTweens.h"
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
    spriteRenderer->color = color1;
    DOColor(spriteRenderer, color2, FADE_TIME).SetLoops(-1, LoopType::Yoyo);
}
