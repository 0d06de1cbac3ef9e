#include "game/toolkit/audio/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/audio/UserSetting.h"

namespace {
// Runs on the player itself: if anything else deactivates it first, it is free already.
Routine GiveBackAfter(Handle<GameObject> player, double seconds) {
    co_await WaitForSecondsRealtime(static_cast<float>(seconds));  // the clip's own (unscaled) clock
    if (player) player->SetActive(false);
}

// A reused player wakes with its last clip: nothing may sound but what is asked for now.
void Quiet(AudioSource* s) {
    s->playOnAwake = false;
    s->Stop();
}
}  // namespace

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundManager::PlayClipOneShot(AudioClip* clip, float volume) {
    if (!clip || !audioSource || !SimpleObjectPool::Instance) return;
    AudioSource* player = SimpleObjectPool::Instance->GetObjectFromPool(audioSource);
    if (!player) return;
    Quiet(player);
    player->clip = clip;
    player->SetVolume(volume);
    player->PlayOneShot(clip);
    player->SetMute(!UserSetting::IsOn(SettingKey::Sound));
    player->StartCoroutine(GiveBackAfter(Handle<GameObject>(player->gameObject), clip->length()));
}

AudioSource* SoundManager::FromNamedPool() {
    if (!SimpleObjectPool::Instance || audioSourceName.empty()) return nullptr;
    GameObject* g = SimpleObjectPool::Instance->GetObjectFromPool(audioSourceName);
    AudioSource* s = g ? g->GetComponent<AudioSource>() : nullptr;
    if (s) Quiet(s);
    return s;
}

void SoundManager::PlayClip(AudioClip* clip) {
    if (!clip) return;
    AudioSource* s = FromNamedPool();
    if (!s) return;
    s->clip = clip;
    s->SetLoop(true);
    s->SetMute(!UserSetting::IsOn(SettingKey::Sound));
    s->Play();
}

AudioSource* SoundManager::GetAudioSource(AudioClip* clip) {
    if (!clip) return nullptr;
    AudioSource* s = FromNamedPool();
    if (s) s->clip = clip;
    return s;
}
