#pragma once
// The level-selection button with its red dot. The dot invites players from level 8 on until they
// first tap the button; the tap is remembered in a stored preference, so the dot never comes back.
#include "engine/core/Component.h"

class GameObject;

class ButtonNameGroup : public ComponentT<ButtonNameGroup> {
public:
    static constexpr int MIN_LEVEL_SHOW_RED_DOT = 7;
    static constexpr const char* KEY = "show_red_dot_name_group";
    static constexpr float CHECK_INTERVAL = 1;  // seconds, scaled clock

    GameObject* redDot = nullptr;  // set in the scene

    void OnClick();
    void CheckRedDot();

    void OnCloned(const CloneMap& map) override;

protected:
    void Start() override;
    void OnEnable() override;

private:
    Routine WatchRedDot();
    bool started = false;
};
