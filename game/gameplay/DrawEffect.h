#pragma once
#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"


// The sparkle over a colour element as it is finished: a particle emitter shaped like the sprite.
class DrawEffect : public ComponentT<DrawEffect> {
public:
    ParticleSystem* particle = nullptr;  // on this object when left unset

    // The emitter takes the sprite's shape at scale 1.
    void SetArea(SpriteRenderer* area);
    void Play();

    void OnCloned(const CloneMap& map) override { map.RemapInPlace(particle); }

protected:
    void Awake() override;
};
