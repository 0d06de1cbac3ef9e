/*
 * Each enable plays the step sound, sets a velocity and builds a tween sequence, while Update
 * moves the object. The end of the sequence calls ResetForReuse, which deactivates the object and
 * restores its look, so the next activation starts the whole show again.
 */
#include "game/gameplay/TextEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Shortcuts.h"
#include "game/gameplay/GameplaySound.h"
#include "game/toolkit/audio/SoundManager.h"

void TextEffect::OnEnable() {
    if (GameplaySound::Instance && SoundManager::Instance)
        SoundManager::Instance->PlayClipOneShot(GameplaySound::Instance->completeStepSound, COMPLETE_STEP_VOLUME);
    // The sideways speed equals the distance to x = 0, so the text gets there after one second:
    // from x = 1.5 it moves at -1.5 units per second.
    velocity = {-transform()->position().x, distance};

    SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    Handle<SpriteRenderer> srh = sr;
    Handle<TextEffect> self = this;
    sequence.Kill();
    Sequence s = Tween::Sequence().SetLink(this).Append(DORotate(transform(), {0, 0, TILT_ANGLE}, TILT_TIME));
    s.Append(DOScale(transform(), 0.0f, VANISH_TIME).SetEase(Ease::InQuad).OnComplete([self] {
        if (self) self->ResetForReuse();
    }));
    // Join runs the fade beside the shrink appended just before it, not after it.
    if (sr)
        s.Join(Tween::ToAlpha([srh] { return srh ? srh->color : Color::Clear(); },
                              [srh](Color c) {
                                  if (srh) srh->color = c;
                              },
                              0.0f, VANISH_TIME)
                   .SetEase(Ease::InQuad));
    sequence = s;
}

void TextEffect::OnDisable() { sequence.Kill(); }

void TextEffect::Update() {
    Vector3 p = transform()->position();
    p.x += velocity.x * Time::deltaTime;
    p.y += velocity.y * Time::deltaTime;
    transform()->SetPosition(p);
}

void TextEffect::ResetForReuse() {
    gameObject->SetActive(false);
    velocity = {0, 0};
    transform()->SetLocalEulerAngles({0, 0, 0});
    transform()->SetLocalScale({1, 1, 1});
    // The fade left alpha at 0, so without this the next show would be invisible.
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->color.a = 1;
}

void TextEffect::PlaySoundEffect() {
    if (SoundManager::Instance) SoundManager::Instance->PlayClipOneShot(audio, 1.0f);
}
