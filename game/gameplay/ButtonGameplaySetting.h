#pragma once
// Opens the settings popup after an interstitial. Leaves the time scale alone.
#include "engine/core/Component.h"

class GameObject;

class ButtonGameplaySetting : public ComponentT<ButtonGameplaySetting> {
public:
    static constexpr const char* PLACEMENT = "setting";
    GameObject* popupSetting = nullptr;

    void OnClick();

protected:
    void Start() override;
};
