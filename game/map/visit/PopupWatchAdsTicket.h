#pragma once
// The ticket dialog: offers one background for a rewarded advert. Its body grows in and shrinks
// away on the real clock; once the advert has paid, the background is applied and the next level
// starts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Background;
class Image;
class Text;
class Transform;

class PopupWatchAdsTicket : public ComponentT<PopupWatchAdsTicket> {
public:
    static constexpr float ANIMATION_TIME = 0.5f;  // seconds
    static constexpr const char* PLACEMENT = "default";

    Transform* board = nullptr;
    Image* imgDemo = nullptr;
    Text* txtDescription = nullptr;
    Background* background = nullptr;
    Vector3 firstScale{0.5f, 0.5f, 0};  // the body's scale while hidden

    void Show(Background* theme);
    void OnClick();
    void TurnOff();

    void OnCloned(const CloneMap& map) override;
};
