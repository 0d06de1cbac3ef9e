#pragma once
// The auto-draw booster: the pen redraws the current element in its correct colour on its own.
// Free while the player owns free uses, else a rewarded advert (reward action 1, bound in the
// scene to OnWatchAdsComplete). One sits on the palette, one on the change-colour panel.
#include "engine/core/Component.h"

class Image;
class Text;

class ButtonWatchAdsAutoDraw : public ComponentT<ButtonWatchAdsAutoDraw> {
public:
    static constexpr int DEFAULT_FREE_NUMBER = 3;
    static constexpr int AD_ID = 1;
    static constexpr int FREE_AFTER_ADS = 2;  // one advert also leaves two free uses for later

    // Set in the scene.
    Text* txtFreeCount = nullptr;
    Image* imgAds = nullptr;

    void UpdateDisplay();
    void OnClick();
    void OnWatchAdsComplete();

    void OnCloned(const CloneMap& map) override;

protected:
    void Start() override { UpdateDisplay(); }
};
