/*
 * Cross-fades two music tracks by moving their volumes and pausing or stopping the one that has
 * become silent. Awake must record the scene volumes before zeroing them, because they are the
 * targets of later fades. Both play methods raise call before they start a fade, since Fade copies
 * the number and compares it at the end.
 */
#include "game/toolkit/audio/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "game/toolkit/audio/UserSetting.h"

void BackgroundMusic::Awake() {
    Instance = this;
    if (audioNormal) {
        normalVolume = audioNormal->volume();
        audioNormal->SetVolume(0);
    }
    if (audioVictory) {
        victoryVolume = audioVictory->volume();
        audioVictory->SetVolume(0);
    }
}

void BackgroundMusic::Start() {
    CheckSetting();
    PlayNormalMusic();
}

void BackgroundMusic::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void BackgroundMusic::CheckSetting() {
    bool mute = !UserSetting::IsOn(SettingKey::Music);
    if (audioNormal) audioNormal->SetMute(mute);
    if (audioVictory) audioVictory->SetMute(mute);
}

void BackgroundMusic::Fade(AudioSource* track, float to, void (*atEnd)(AudioSource*)) {
    if (!track) return;
    Handle<AudioSource> h(track);
    Handle<BackgroundMusic> self(this);
    uint64_t mine = call;
    // The main tween library's default ease; the fade dies quietly with its track.
    DOFade(track, to, FADE_TIME)
        .OnComplete([h, self, mine, atEnd] {
            if (atEnd && h && self && self->call == mine) atEnd(h.Get());
        });
}

void BackgroundMusic::PlayNormalMusic() {
    ++call;
    Fade(audioVictory, 0, [](AudioSource* s) { s->Stop(); });
    // The victory fade may have left this track paused, so it resumes where it was before its
    // volume rises; a track that was stopped would not.
    if (audioNormal) audioNormal->UnPause();
    Fade(audioNormal, normalVolume, nullptr);
}

void BackgroundMusic::PlayVictoryMusic() {
    ++call;
    if (audioVictory && audioVictory->IsActiveAndEnabled()) audioVictory->Play();  // from its beginning
    Fade(audioVictory, victoryVolume, nullptr);
    Fade(audioNormal, 0, [](AudioSource* s) { s->Pause(); });
}
