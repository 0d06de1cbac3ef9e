#pragma once
// Explains a rewarded advert that could not be shown: no internet, or no advert at the moment. The
// panel grows in over its group and shrinks away when the player closes it.
#include "engine/core/Component.h"

class GameObject;

class PopupNoRewardManager : public ComponentT<PopupNoRewardManager> {
public:
    GameObject* panelNoAdsAtMoment = nullptr;
    GameObject* panelNoWifi = nullptr;
    GameObject* noRewardGroup = nullptr;  // the panels' common parent, shown while one is up
    float dotSpeed = 0.3f;                // seconds of the grow and the shrink

    void DisplayPanel(GameObject* panel);
    void UnDisplayerPanel(GameObject* panel);  // bound to each panel's close button
    void TestDisplay();

    void OnCloned(const CloneMap& map) override;
};
