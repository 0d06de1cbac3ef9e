/*
 * Keeps one master volume for the whole process. A change is pushed to the current world's
 * registered sources; later voices read it when they start.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"

namespace {
float masterVolume = 1;
}

float AudioListener::volume() { return masterVolume; }

void AudioListener::SetVolume(float v) {
    masterVolume = std::clamp(v, 0.0f, 1.0f);
    if (auto* w = World::Current())
        if (auto* m = w->FindModule<AudioModule>())
            for (auto* s : m->Sources()) s->PushVolumes();
}
