#pragma once
// Volume fades for audio sources, on the tween engine. Targets the source: Tween::Kill(source)
// stops the fade and it dies quietly with the source.
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

inline Tween DOFade(AudioSource* s, float volume, float duration) {
    return Tween::To([s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, volume, duration).SetTarget(s);
}
