#pragma once
// Per-world list of enabled audio sources: frees ended voices once a frame.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

class AudioSource;

class AudioModule : public WorldModule {
public:
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    const std::vector<AudioSource*>& Sources() const { return sources; }

    ModulePhase Phase() const override { return ModulePhase::Audio; }
    void Update() override;

private:
    std::vector<AudioSource*> sources;  // enabled sources; each removes itself when disabled
};
