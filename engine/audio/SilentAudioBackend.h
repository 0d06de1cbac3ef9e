#pragma once
// Headless backend: no device, no sound. It records its voices so tests can see what a real
// device would have been told (volume, pause), and the voices it was asked to start, in order
// (the last STARTED_KEPT of them), so a test can see what the next sound was and how loud.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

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

    struct Start {
        uint64_t voice = 0;
        std::string clip;  // the clip's name
        float startVolume = 1;
        float volume = 1;  // the last it was told: a one-shot muted as it starts ends at 0
        bool loop = false;
    };
    static constexpr size_t STARTED_KEPT = 256;

    const std::map<uint64_t, Voice>& Voices() const { return voices; }
    const Voice* FindVoice(uint64_t voice) const;
    const std::deque<Start>& Started() const { return started; }
    uint64_t StartCount() const { return nextId - 1; }  // every start so far, the forgotten ones too

private:
    std::map<uint64_t, Voice> voices;
    std::deque<Start> started;
    uint64_t nextId = 1;
};
