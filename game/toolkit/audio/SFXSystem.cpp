/*
 * Plays named clips on a growing set of players, moving each between an idle and a sounding list.
 * Init builds the name lookup that Play depends on. Play takes an idle player or copies the
 * template, then starts Recycle, which puts the player back once the clip's length has passed.
 */
#include "game/toolkit/audio/SFXSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void SFXSystem::Awake() {
    if (!Instance) {
        Instance = this;
        DontDestroyOnLoad(gameObject);
    } else if (Instance != this) {
        Destroy(gameObject);
    }
    Init();
}

void SFXSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SFXSystem::Init() {
    for (AudioClip* clip : audioClips) {
        if (!clip) continue;
        // The same clip listed twice, or a repeated Init, passes without a warning; only a
        // different clip under a taken name is reported.
        if (!audioLibrary.emplace(clip->name, clip).second && audioLibrary[clip->name] != clip)
            Debug::LogWarning("SFXSystem: two clips named " + clip->name + "; the first one is kept");
    }
}

void SFXSystem::Play(const std::string& clipName) {
    auto it = audioLibrary.find(clipName);
    if (it == audioLibrary.end()) {
        Debug::LogWarning("SFXSystem: no clip named " + clipName + " in the library");
        return;
    }
    AudioSource* player = nullptr;
    if (!disabledAudio.empty()) {
        player = disabledAudio.front();
        player->gameObject->SetActive(true);
    } else if (audioPlayer) {
        GameObject* copy = Instantiate(*audioPlayer->gameObject, transform());
        player = copy ? copy->GetComponent<AudioSource>() : nullptr;
    }
    if (!player) {
        Debug::LogWarning("SFXSystem: no audio player to play " + clipName + " (set audioPlayer)");
        return;
    }
    player->playOnAwake = false;
    player->Stop();
    player->clip = it->second;
    player->SetTime(0);
    player->Play();
    enabledAudio.push_back(player);
    // A reused player leaves the idle list here so the next Play cannot take it while it sounds;
    // for a new copy this does nothing.
    std::erase(disabledAudio, player);
    StartCoroutine(Recycle(Handle<AudioSource>(player), it->second->length()));
}

Routine SFXSystem::Recycle(Handle<AudioSource> player, double seconds) {
    co_await WaitForSecondsRealtime(static_cast<float>(seconds));
    AudioSource* p = player.Get();
    // The player may have been destroyed during the wait, which the handle reveals.
    if (!p) co_return;
    p->gameObject->SetActive(false);
    std::erase(enabledAudio, p);
    disabledAudio.push_back(p);
}
