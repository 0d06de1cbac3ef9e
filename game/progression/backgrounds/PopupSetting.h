#pragma once
// The settings popup. Play is paused while it is up: the time scale is 0 from the moment it
// opens, and back to 1 only once the board has shrunk away after the close button. Its board
// grows and shrinks on the real clock, since the game clock stands still meanwhile.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameObject;
class Transform;

class PopupSetting : public ComponentT<PopupSetting> {
public:
    Transform* settingBoard = nullptr;
    Vector3 popupScale{0.6f, 0.6f, 1};  // the board grows from and shrinks to it
    float doSpeed = 0.3f;               // seconds
    GameObject* btnClose = nullptr;
    Vector3 firstSettingBoardScale{1, 1, 1};

    void TurnOff();
    bool closing() const { return isClosing; }

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool isClosing = false;
};
