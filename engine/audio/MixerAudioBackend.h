#pragma once
// Sound through SDL2_mixer: one mixer channel a voice, channels added as needed.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

class MixerAudioBackend : public AudioBackend {
public:
    ~MixerAudioBackend() override;

    // Opens the real output device; false (and logged) when there is none.
    bool Open();

    const char* Name() const override { return "mixer"; }
    uint64_t StartVoice(AudioClip& clip, double offset, bool loop, float volume) override;
    void StopVoice(uint64_t voice) override;
    void PauseVoice(uint64_t voice) override;
    void ResumeVoice(uint64_t voice) override;
    void SetVoiceVolume(uint64_t voice, float volume) override;
    void ForgetClip(const AudioClip& clip) override;
    // Once a frame: a looping voice started mid-clip plays its tail once, then loops whole.
    void Update() override;

private:
    struct Voice {
        int channel = -1;
        AudioClip* clip = nullptr;
        bool loop = false;
        bool paused = false;
        std::unique_ptr<Mix_Chunk> tail;  // view into the clip's samples for a mid-clip start
    };
    int FreeChannel();
    void Release(std::map<uint64_t, Voice>::iterator it);

    std::map<uint64_t, Voice> voices;
    std::vector<uint64_t> channelOwner;  // voice id per mixer channel, 0 when free
    uint64_t nextId = 1;
};
