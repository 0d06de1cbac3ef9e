#pragma once
// Invites the player to watch an advert (the lose popup opens it every third loss in a row): the
// board grows in when activated; TurnOff shrinks it back and closes the popup.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Button;
class Transform;

class PopupSuggetWatchAds : public ComponentT<PopupSuggetWatchAds> {
public:
    Transform* suggetBoard = nullptr;
    Vector3 popupScale{1, 1, 1};
    float doSpeed = 0.3f;  // seconds
    Button* btnClose = nullptr;

    void TurnOff();
    void OnCloned(const CloneMap& map) override;

protected:
    void Start() override;
    void OnEnable() override;

private:
    Vector3 firstScale{1, 1, 1};  // the board's scale when the popup opened
};
