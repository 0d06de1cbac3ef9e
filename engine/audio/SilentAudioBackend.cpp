/*
 * Keeps voices as plain records instead of playing them. StartVoice files a voice twice: in
 * `voices`, until StopVoice erases it, and in `started`, a bounded log that outlives the stop.
 * Nothing here ends a voice when its clip runs out.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

uint64_t SilentAudioBackend::StartVoice(AudioClip& clip, double offset, bool loop, float volume) {
    uint64_t id = nextId++;
    voices[id] = Voice{&clip, offset, loop, false, volume};
    started.push_back({id, clip.name, volume, volume, loop});
    // The 257th start pushes out the oldest entry.
    if (started.size() > STARTED_KEPT) started.pop_front();
    return id;
}

void SilentAudioBackend::StopVoice(uint64_t voice) { voices.erase(voice); }

void SilentAudioBackend::PauseVoice(uint64_t voice) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.paused = true;
}

void SilentAudioBackend::ResumeVoice(uint64_t voice) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.paused = false;
}

void SilentAudioBackend::SetVoiceVolume(uint64_t voice, float volume) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.volume = volume;
    // Runs even for a stopped voice, newest entry first; one already pushed out of the log is just
    // not found.
    for (auto it = started.rbegin(); it != started.rend(); ++it)
        if (it->voice == voice) {
            it->volume = volume;
            break;
        }
}

const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(uint64_t voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? nullptr : &it->second;
}
