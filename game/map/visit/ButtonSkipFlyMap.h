#pragma once
// Leaves the flight early: from the second level on it fades in a second after the popup opens
// and, once visible, starts the next level at once.
#include "engine/core/Component.h"

class CanvasGroup;

class ButtonSkipFlyMap : public ComponentT<ButtonSkipFlyMap> {
public:
    static constexpr int CAN_SKIP_LEVEL = 1;  // lowest level index offered the skip
    static constexpr float FADE_TIME = 0.7f;  // seconds

    CanvasGroup* canvasGroup = nullptr;  // the one on this object when left unset
    bool canClick = false;

    void OnClick();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
};
