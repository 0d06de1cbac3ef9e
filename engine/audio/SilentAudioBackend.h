#pragma once
// Headless backend: no device, no sound. It records its voices so tests can see what a real
// device would have been told (volume, pause), and nothing else.
#include <map>

#include "engine/audio/AudioBackend.h"

class SilentAudioBackend : public AudioBackend {
public:
    struct Voice {
        const AudioClip* clip = nullptr;
        double offset = 0;  // seconds into the clip where it started
        bool loop = false;
        bool paused = false;
        float volume = 1;
    };

    const char* Name() const override { return "silent"; }
    uint64_t StartVoice(AudioClip& clip, double offset, bool loop, float volume) override;
    void StopVoice(uint64_t voice) override;
    void PauseVoice(uint64_t voice) override;
    void ResumeVoice(uint64_t voice) override;
    void SetVoiceVolume(uint64_t voice, float volume) override;

    const std::map<uint64_t, Voice>& Voices() const { return voices; }
    const Voice* FindVoice(uint64_t voice) const;

private:
    std::map<uint64_t, Voice> voices;
    uint64_t nextId = 1;
};
