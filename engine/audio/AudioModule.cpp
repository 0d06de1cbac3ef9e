/*
 * Holds each registered source once. Every update refreshes the sources before the backend, so
 * ended voices are already stopped when the backend does its own work.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"

void AudioModule::Add(AudioSource* s) {
    if (std::find(sources.begin(), sources.end(), s) == sources.end()) sources.push_back(s);
}

void AudioModule::Remove(AudioSource* s) { std::erase(sources, s); }

void AudioModule::Update() {
    auto copy = sources;  // a refresh never removes, but stay safe against re-entry
    for (auto* s : copy) s->Refresh();
    AudioBackend::Current().Update();
}
