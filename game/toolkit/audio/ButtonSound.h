#pragma once
// Adds a click to every button under this object (inactive ones too), once. Buttons created
// under it later stay silent.
#include "engine/core/Component.h"

class AudioClip;

class ButtonSound : public ComponentT<ButtonSound> {
public:
    AudioClip* buttonSound = nullptr;  // borrowed
    bool addedSound = false;

    void PlayButtonSound();  // SoundManager one-shot at volume 1

protected:
    void OnEnable() override { AddSound(); }
    void Start() override { AddSound(); }

private:
    void AddSound();
};
