#pragma once
// A sound of the pack or of the built-in resources as a content-store asset; the store keeps it,
// and with it the clip, for the run.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

class AudioClipAsset final : public Object {
public:
    explicit AudioClipAsset(std::unique_ptr<AudioClip> c) : clip(std::move(c)) {}

    std::unique_ptr<AudioClip> clip;  // never null
};
