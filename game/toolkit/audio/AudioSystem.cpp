/*
 * Plays effects and background songs through players that Awake builds as children of this object,
 * so nothing can sound before it has woken. A PlaySound request by name passes the Sound setting,
 * then the check in Chanel, then the clip map, which loads and remembers a resource when it is
 * first needed. Background songs alternate between two players: each FadeBackgroundSong call swaps
 * their roles, and fadeCall tells a finished fade-out whether it is still the latest.
 */
#include "game/toolkit/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/LinearTween.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/UserSetting.h"

namespace {
AudioSource* MakePlayer(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    auto* s = g->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}

AudioClip* LoadResourceClip(const std::string& path) {
    AudioClip* clip = AudioContent::ClipOf(Resources::Load(path));
    if (!clip) Debug::LogWarning("AudioSystem: no sound resource " + path);
    return clip;
}
}  // namespace

void AudioSystem::Awake() {
    // A second copy returns before it builds players or loads clips, and OnDestroy clears Instance
    // only for its holder, so the first copy stays reachable.
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    transform()->SetParent(nullptr);
    DontDestroyOnLoad(gameObject);
    for (int i = 0; i < CHANEL_AMOUNT; ++i) chanels[static_cast<size_t>(i)] = MakePlayer("Chanel" + std::to_string(i), transform());
    chanelBgSong = MakePlayer("BgSong", transform());
    chanelBgSong2 = MakePlayer("BgSong2", transform());
    for (AudioSource* bg : {chanelBgSong, chanelBgSong2}) {
        bg->SetLoop(true);
        bg->SetVolume(backgroundVolumn);
    }
    // A resource that fails to load is left out of the map, so PlaySound tries it again, with
    // another warning, when it is asked for.
    for (const std::string& path : registeredClips)
        if (AudioClip* clip = LoadResourceClip(path)) clips[path] = clip;
}

void AudioSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

AudioSource* AudioSystem::Chanel(int chanel, const char* what) const {
    // An empty slot is refused like a bad index, which covers calls made before Awake. With five
    // channels, index 5 logs "no channel 5 (0..4)".
    if (chanel < 0 || chanel >= CHANEL_AMOUNT || !chanels[static_cast<size_t>(chanel)]) {
        Debug::LogWarning(std::string("AudioSystem.") + what + ": no channel " + std::to_string(chanel) + " (0.." +
                          std::to_string(CHANEL_AMOUNT - 1) + ")");
        return nullptr;
    }
    return chanels[static_cast<size_t>(chanel)];
}

void AudioSystem::PlaySound(const std::string& path, int chanel) {
    if (!UserSetting::IsOn(SettingKey::Sound)) return;
    AudioSource* s = Chanel(chanel, "PlaySound");
    if (!s) return;
    auto it = clips.find(path);
    if (it == clips.end()) {
        AudioClip* clip = LoadResourceClip(path);
        if (!clip) return;
        it = clips.emplace(path, clip).first;
    }
    s->clip = it->second;
    s->Play();  // from the start: whatever the channel played is cut
}

void AudioSystem::PlaySound(AudioClip* clip, int chanel) {
    if (!UserSetting::IsOn(SettingKey::Sound) || !clip) return;
    AudioSource* s = Chanel(chanel, "PlaySound");
    if (!s) return;
    s->clip = clip;
    s->Play();
}

void AudioSystem::PlayRandomFxSound() {
    if (fxSounds.empty()) return;
    // Going through PlaySound applies the Sound setting and skips a null entry.
    PlaySound(fxSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(fxSounds.size())))], 0);
}

void AudioSystem::PlayButtonSound() {
    AudioSource* s = Chanel(BUTTON_CHANEL, "PlayButtonSound");
    if (!s || !buttonSound) return;
    s->clip = buttonSound;
    s->Play();
}

void AudioSystem::FadeBackgroundSong(AudioClip* clip) {
    if (!chanelBgSong || !chanelBgSong2) return;
    // The index starts at 0, so the first call makes it 1 and brings in chanelBgSong; the second
    // makes it 0 and brings in chanelBgSong2.
    backgroundChanel = backgroundChanel == 0 ? 1 : 0;
    AudioSource* in = backgroundChanel == 1 ? chanelBgSong : chanelBgSong2;
    AudioSource* out = backgroundChanel == 1 ? chanelBgSong2 : chanelBgSong;
    // If call 2 comes before the five seconds of call 1 are over, call 1's completion finds
    // fadeCall at 2 instead of its own 1 and does not stop the player that call 2 has just
    // started.
    uint64_t mine = ++fadeCall;
    Handle<AudioSource> hin(in), hout(out);
    Handle<AudioSystem> self(this);
    // A newer call may have handed the fading-out player a new song: then it must keep playing.
    LTween::Value(backgroundVolumn, 0, FADE_BACKGROUND_SONG_TIME, [hout](float v) { if (hout) hout->SetVolume(v); })
        .SetTarget(out)
        .OnComplete([hout, self, mine] {
            if (hout && self && self->fadeCall == mine) hout->Stop();
        });
    in->clip = clip;
    in->SetVolume(0);
    // With a null clip nothing is started, so the call only fades the old song out.
    if (clip && in->IsActiveAndEnabled()) in->Play();
    LTween::Value(0, backgroundVolumn, FADE_BACKGROUND_SONG_TIME, [hin](float v) { if (hin) hin->SetVolume(v); })
        .SetTarget(in);
}

void AudioSystem::SetLooping(bool looping, int chanel) {
    if (AudioSource* s = Chanel(chanel, "SetLooping")) s->SetLoop(looping);
}

void AudioSystem::SetBGM(bool play) {
    if (chanelBgSong) chanelBgSong->SetMute(!play);
    if (chanelBgSong2) chanelBgSong2->SetMute(!play);
}
