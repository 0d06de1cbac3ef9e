#pragma once
// The burst spawned where an element is finished. It plays its two particle systems each time it is
// shown and hides itself once both have died out, so the object pool can hand it out again.
#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"


class ParticleController : public ComponentT<ParticleController> {
public:
    ParticleSystem* particle1 = nullptr;
    ParticleSystem* particle2 = nullptr;

    bool IsPlaying() const;

    void OnCloned(const CloneMap& map) override {
        map.RemapInPlace(particle1);
        map.RemapInPlace(particle2);
    }

protected:
    void OnEnable() override;
    void Update() override;
};
