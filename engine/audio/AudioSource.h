#pragma once
// Plays clips on its object. Each voice keeps its own clock on the unscaled game clock (sound goes
// on while the game is paused by time scale), so a non-looping clip stops exactly one clip length
// after it started, on any backend: in a stepped run at the first frame whose time reaches it.
//
// Disabling the component or deactivating its object stops it; enabling it again plays the clip
// from the start when playOnAwake is set. Volume, mute and the listener volume apply at once.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

class AudioClip;

class AudioSource : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);  // settings, not playback
    ~AudioSource() override;

    AudioClip* clip = nullptr;  // borrowed; used by the next Play
    bool playOnAwake = true;    // plays `clip` each time the source becomes enabled

    float volume() const { return volumeLevel; }
    void SetVolume(float v);  // clamped to 0..1
    bool mute() const { return muted; }
    void SetMute(bool m);     // silences every voice; their clocks keep running
    bool loop() const { return looping; }
    void SetLoop(bool l);     // while playing: takes effect at the current position

    void Play();  // `clip` from the start (or from the time set while stopped)
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);  // alongside, at volume × volumeScale
    void Stop();  // every voice, one-shots included
    void Pause();
    void UnPause();

    bool IsPlaying() const;  // any voice sounding; false while paused
    bool IsPaused() const { return paused; }
    double time() const;     // seconds into the playing clip
    void SetTime(double seconds);
    double clipLength() const;  // seconds of `clip`, 0 without one

    void Refresh();  // releases voices that have ended; the audio module calls it every frame

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        uint64_t id = 0;          // backend voice; 0 when none is sounding
        AudioClip* clip = nullptr;
        mutable double length = -1;  // seconds; read from the clip when first needed (it may still be decoding)
        double base = 0;          // seconds into the clip at `anchor`
        double anchor = 0;        // unscaled time when `base` was taken
        float scale = 1;
        bool loop = false;
    };
    static double Length(const Voice& v);
    double Position(const Voice& v) const;  // unwrapped seconds since the clip's start
    bool Ended(const Voice& v) const;
    void StartVoice(Voice& v, double at);
    float EffectiveVolume(const Voice& v) const;
    void PushVolumes();
    void ReleaseAll();
    friend class AudioListener;

    float volumeLevel = 1;
    bool muted = false;
    bool looping = false;
    bool hasMain = false;
    bool paused = false;
    double startTime = 0;  // where the next Play begins
    Voice main;
    std::vector<Voice> oneShots;
};
