#pragma once
// The gift popup: fades in over the game, the gift box grows in and opens a second later. It
// closes when the gift's item has landed (GiftManager::HidePopupGift).
#include <functional>

#include "engine/core/Component.h"

class CanvasGroup;
class GiftBoxController;

class PopupGift : public ComponentT<PopupGift> {
public:
    static constexpr float OPEN_DELAY = 1;  // seconds from the popup to the box opening, unscaled

    GiftBoxController* giftBox = nullptr;  // set in the scene
    float duration = 0.4f;                 // seconds of the fades and the box's growth
    CanvasGroup* canvasGroup = nullptr;    // found on this object when created
    bool showing = false;
    std::function<void()> onHidden;  // after the fade-out, once the popup is inactive

    void ShowPopup(int number);
    void HidePopup();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
};
