/*
 * Plays one main voice and any number of overlapping one-shots, timing each by the game clock
 * instead of asking the backend. A voice's position is its base plus the time since its anchor, so
 * starting, seeking, pausing and changing the loop all come down to rewriting those two. Backend
 * voices follow through their ids, and an id of 0 means no sound while the clock still runs.
 * Refresh drops voices whose time is up.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
// Same tolerance as the routine clock: a 0.5 s clip ends on the 30th stepped frame, not the 31st.
constexpr double kEpsilon = 1e-6;
double Now() { return Time::unscaledTimeAsDouble; }
// 2.5 s into a 1 s loop is 0.5. Length 0 is caught because fmod by zero gives NaN.
double Wrap(double pos, double length) { return length > 0 ? std::fmod(pos, length) : 0.0; }
}  // namespace

// Copies settings only. Voice ids stay with the original, or two sources would stop the same
// voice.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentT(o), clip(o.clip), playOnAwake(o.playOnAwake), volumeLevel(o.volumeLevel), muted(o.muted),
      looping(o.looping) {}

AudioSource::~AudioSource() {
    ReleaseAll();
    // The module holds plain pointers, so a source must leave its list before it dies.
    if (auto* w = World::Current())
        if (auto* m = w->FindModule<AudioModule>()) m->Remove(this);
}

void AudioSource::OnEnable() {
    if (auto* w = World::Current()) w->Module<AudioModule>().Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    ReleaseAll();
    if (auto* w = World::Current())
        if (auto* m = w->FindModule<AudioModule>()) m->Remove(this);
}

void AudioSource::OnDestroy() { ReleaseAll(); }

// --- clocks --------------------------------------------------------------------------------------

double AudioSource::Length(const Voice& v) {
    // A negative length means not asked yet. Asking waits for a clip still decoding, so it is put
    // off until needed.
    if (v.length < 0) v.length = v.clip ? v.clip->length() : 0.0;
    return v.length;
}

// With base 2, anchor 10 and the clock at 11.5 the position is 3.5. It is not wrapped for loops;
// callers do that.
double AudioSource::Position(const Voice& v) const { return paused ? v.base : v.base + (Now() - v.anchor); }

// The loop test comes first, so a looping voice never needs its length here.
bool AudioSource::Ended(const Voice& v) const { return !v.loop && Position(v) + kEpsilon >= Length(v); }

bool AudioSource::IsPlaying() const {
    if (paused) return false;
    if (hasMain && !Ended(main)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [&](const Voice& v) { return !Ended(v); });
}

double AudioSource::time() const {
    if (!hasMain) return startTime;
    if (Ended(main)) return 0;
    double pos = Position(main);
    return main.loop ? Wrap(pos, Length(main)) : pos;
}

double AudioSource::clipLength() const { return clip ? clip->length() : 0.0; }

// --- voices --------------------------------------------------------------------------------------

float AudioSource::EffectiveVolume(const Voice& v) const {
    // Volume 0.5, one-shot scale 0.8 and listener volume 0.5 give 0.2.
    return muted ? 0.0f : volumeLevel * v.scale * AudioListener::volume();
}

void AudioSource::StartVoice(Voice& v, double at) {
    auto& backend = AudioBackend::Current();
    if (v.id) backend.StopVoice(v.id);
    // An offset of 0 skips Length, so starting from the beginning does not wait for a decode.
    v.id = backend.StartVoice(*v.clip, v.loop && at > 0 ? Wrap(at, Length(v)) : at, v.loop, EffectiveVolume(v));
    if (v.id && paused) backend.PauseVoice(v.id);
}

void AudioSource::PushVolumes() {
    auto& backend = AudioBackend::Current();
    if (hasMain && main.id) backend.SetVoiceVolume(main.id, EffectiveVolume(main));
    for (auto& v : oneShots)
        if (v.id) backend.SetVoiceVolume(v.id, EffectiveVolume(v));
}

// Can run repeatedly, as on disable and then destruction, because the ids are cleared along with
// the voices. It also drops the pause and any pending start time.
void AudioSource::ReleaseAll() {
    auto& backend = AudioBackend::Current();
    if (hasMain && main.id) backend.StopVoice(main.id);
    for (auto& v : oneShots)
        if (v.id) backend.StopVoice(v.id);
    hasMain = false;
    main = {};
    oneShots.clear();
    paused = false;
    startTime = 0;
}

void AudioSource::Refresh() {
    auto& backend = AudioBackend::Current();
    if (hasMain && Ended(main)) {
        if (main.id) backend.StopVoice(main.id);
        hasMain = false;
        main = {};
    }
    std::erase_if(oneShots, [&](const Voice& v) {
        if (!Ended(v)) return false;
        if (v.id) backend.StopVoice(v.id);
        return true;
    });
}

// --- control -------------------------------------------------------------------------------------

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("AudioSource: can not play a disabled audio source on " +
                          (gameObject ? gameObject->name : name));
        return;
    }
    if (!clip) {
        Debug::LogWarning("AudioSource: Play without a clip on " + gameObject->name);
        return;
    }
    // Also resumes paused one-shots. With paused still set, StartVoice would pause the new voice
    // at once.
    if (paused) UnPause();
    // From the start, the clip's length is not needed yet: a clip still decoding is not waited for.
    double at = startTime > 0 ? std::clamp(startTime, 0.0, clip->length()) : 0.0;
    if (hasMain && main.id) AudioBackend::Current().StopVoice(main.id);
    // Length starts at -1, to be looked up later, and the loop setting is copied into the voice.
    main = Voice{0, clip, -1, at, Now(), 1, looping};
    hasMain = true;
    startTime = 0;
    StartVoice(main, at);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("AudioSource: can not play a disabled audio source on " +
                          (gameObject ? gameObject->name : name));
        return;
    }
    if (!oneShot) {
        Debug::LogWarning("AudioSource: PlayOneShot was called with a null clip on " + gameObject->name);
        return;
    }
    // Negative scales become 0, but scales above 1 are kept. On a paused source the voice starts
    // paused and waits at position 0.
    Voice v{0, oneShot, -1, 0, Now(), std::max(0.0f, volumeScale), false};
    // Started before it is stored, so the copy in the list carries its id.
    StartVoice(v, 0);
    oneShots.push_back(v);
}

void AudioSource::Stop() { ReleaseAll(); }

void AudioSource::Pause() {
    if (paused || (!hasMain && oneShots.empty())) return;
    auto& backend = AudioBackend::Current();
    auto freeze = [&](Voice& v) {
        // Position must be read while paused is still false; once it is set, Position returns the
        // old base.
        v.base = Position(v);
        if (v.id) backend.PauseVoice(v.id);
    };
    if (hasMain) freeze(main);
    for (auto& v : oneShots) freeze(v);
    paused = true;
}

void AudioSource::UnPause() {
    if (!paused) return;
    // Cleared before thawing, or StartVoice would pause the voices it restarts.
    paused = false;
    auto& backend = AudioBackend::Current();
    auto thaw = [&](Voice& v) {
        // Moving the anchor to now leaves out the time spent paused.
        v.anchor = Now();
        if (v.id) backend.ResumeVoice(v.id);
        else if (!Ended(v)) StartVoice(v, v.base);
    };
    if (hasMain) thaw(main);
    for (auto& v : oneShots) thaw(v);
}

void AudioSource::SetTime(double seconds) {
    if (!hasMain || Ended(main)) {
        // With nothing playing, the time is kept for the next Play, which uses it once.
        startTime = std::clamp(seconds, 0.0, clipLength());
        return;
    }
    double t = std::clamp(seconds, 0.0, Length(main));
    main.base = t;
    main.anchor = Now();
    if (paused) {
        if (main.id) AudioBackend::Current().StopVoice(main.id);
        main.id = 0;  // restarted here by UnPause
    } else {
        StartVoice(main, t);
    }
}

void AudioSource::SetVolume(float v) {
    volumeLevel = std::clamp(v, 0.0f, 1.0f);
    PushVolumes();
}

void AudioSource::SetMute(bool m) {
    // Muting only sets the volume to 0; clocks run on, so unmuting comes back in mid-clip.
    muted = m;
    PushVolumes();
}

void AudioSource::SetLoop(bool l) {
    looping = l;
    if (!hasMain || Ended(main) || main.loop == l) return;
    double pos = Position(main);
    // Turning a loop off after 7.5 s of a 2 s clip continues from 1.5 and plays the last 0.5 s.
    // Unwrapped, the voice would count as ended at once.
    if (main.loop) pos = Wrap(pos, Length(main));
    main.loop = l;
    main.base = pos;
    main.anchor = Now();
    if (paused) {
        if (main.id) AudioBackend::Current().StopVoice(main.id);
        // With no id, UnPause starts the voice afresh at base with the new loop flag.
        main.id = 0;
    } else {
        StartVoice(main, pos);
    }
}
