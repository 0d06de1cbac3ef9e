#pragma once
// The two music tracks and the cross-fade between them: the normal track while playing, the
// victory track after a won flag. Both start silent; the normal track rises when the scene starts.
// The Music setting mutes both without stopping their fades.
#include <cstdint>

#include "engine/core/Component.h"

class AudioSource;

class BackgroundMusic : public ComponentT<BackgroundMusic> {
public:
    static inline BackgroundMusic* Instance = nullptr;
    static constexpr float FADE_TIME = 3.0f;  // seconds, every music fade

    AudioSource* audioNormal = nullptr;   // borrowed; expected to be playing (looping) from scene start
    AudioSource* audioVictory = nullptr;  // borrowed
    float normalVolume = 0;   // the tracks' volumes as set in the scene, read when this wakes
    float victoryVolume = 0;

    void PlayNormalMusic();   // victory fades out and stops, normal resumes and fades in
    void PlayVictoryMusic();  // victory starts over and fades in, normal fades out and pauses
    void CheckSetting();      // mutes both tracks while Music is off

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Fades a track's volume from where it is; `atEnd` runs at the end unless a newer call to
    // PlayNormalMusic / PlayVictoryMusic has been made since, so an old fade-out never pauses or
    // stops the track the newer call brings back.
    void Fade(AudioSource* track, float to, void (*atEnd)(AudioSource*));

    uint64_t call = 0;  // PlayNormalMusic / PlayVictoryMusic calls so far
};
