#pragma once
// One on/off switch of the settings popup. The record holds the value; every reader (sound
// effects, the pen and plane sounds, the music, vibration) reads it there at its next use, and
// the music is told at once.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/core/SettingKey.h"

class Image;

class ButtonSetting : public ComponentT<ButtonSetting> {
public:
    SettingKey key = SettingKey::Sound;
    SpritePtr sprOn, sprOff;
    Image* img = nullptr;  // the one on this object when left unset

    static bool IsOn(SettingKey key);  // the record's value; on when absent

    void OnCLick();  // its click
    void UpdateDislpay();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
};
