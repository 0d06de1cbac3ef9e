#pragma once
// Where sound goes. AudioSource keeps each voice's clock itself (on the unscaled game clock), so
// both backends agree on when a clip ends; a backend only makes, or skips, the noise.
//
// The app picks one at start: the SDL2_mixer backend in the window, the silent one headless.
// Until then the silent backend is in use, so tests need no device.
#include <cstdint>
#include <memory>

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // Starts `clip` at `offset` seconds; returns a voice id (0 when nothing could start).
    virtual uint64_t StartVoice(AudioClip& clip, double offset, bool loop, float volume) = 0;
    virtual void StopVoice(uint64_t voice) = 0;
    virtual void PauseVoice(uint64_t voice) = 0;
    virtual void ResumeVoice(uint64_t voice) = 0;
    virtual void SetVoiceVolume(uint64_t voice, float volume) = 0;  // 0..1, applies at once
    // A clip is going away: nothing may read its samples after this returns.
    virtual void ForgetClip(const AudioClip& clip) {}
    virtual void Update() {}  // once a frame, after the sources have been refreshed

    static AudioBackend& Current();
    static void UseSilent();
    // Opens the default audio device; on failure logs, keeps the silent backend, returns false.
    static bool UseMixer();
    static void Use(std::unique_ptr<AudioBackend> backend);  // tests may bring their own
};
