#pragma once
// The hint booster: a free hint while the player owns one, else a rewarded advert. The hint itself
// is reward action 0 (bound in the scene), which the free use runs directly.
#include "engine/core/Component.h"

class Image;
class Text;

class ButtonWatchAdsHint : public ComponentT<ButtonWatchAdsHint> {
public:
    static constexpr int DEFAULT_FREE_NUMBER = 1;
    static constexpr int AD_ID = 0;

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
