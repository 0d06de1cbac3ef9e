#pragma once
// One-shot effects on pooled audio players: a player is taken from the object pool, plays the
// clip once and gives itself back (deactivates) exactly when the clip ends. Muted, but still
// played and held for the clip's length, while the Sound setting is off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AudioClip;
class AudioSource;
class GameObject;

class SoundManager : public ComponentT<SoundManager> {
public:
    static inline SoundManager* Instance = nullptr;

    std::string audioSourceName;          // built-in resource of a player template, for the by-name pool
    AudioSource* audioSource = nullptr;   // player template of the one-shots; borrowed

    void PlayClipOneShot(AudioClip* clip, float volume);
    // A looping player from the by-name pool plays the clip.
    void PlayClip(AudioClip* clip);
    // A player from the by-name pool with the clip set, not started; null without clip or player.
    AudioSource* GetAudioSource(AudioClip* clip);

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override;

private:
    AudioSource* FromNamedPool();
};
