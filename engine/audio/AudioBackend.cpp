#include "engine/audio/AudioBackend.h"

#include <SDL_mixer.h>  // MixerAudioBackend holds chunks by value

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Debug.h"

namespace {
// Never destroyed: clips freed during exit still tell the backend they are going.
std::unique_ptr<AudioBackend>& Slot() {
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<SilentAudioBackend>());
    return *backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() { return *Slot(); }

void AudioBackend::UseSilent() { Slot() = std::make_unique<SilentAudioBackend>(); }

bool AudioBackend::UseMixer() {
    auto mixer = std::make_unique<MixerAudioBackend>();
    if (!mixer->Open()) {
        Debug::LogWarning("Audio: no sound device, playing silently");
        UseSilent();
        return false;
    }
    Slot() = std::move(mixer);
    return true;
}

void AudioBackend::Use(std::unique_ptr<AudioBackend> backend) {
    if (backend) Slot() = std::move(backend);
}
