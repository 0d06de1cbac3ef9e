#pragma once
// Closes a panel with a fade: Close fades `parent` out over DEFAULT_TWEEN_TIME (back-in), then hides
// this object and puts its scale back to 1, ready to be opened again.
#include "engine/core/Component.h"

class CanvasGroup;

class EffectOnClose : public ComponentT<EffectOnClose> {
public:
    static constexpr float DEFAULT_TWEEN_TIME = 0.5f;  // seconds

    CanvasGroup* parent = nullptr;  // the panel to fade out

    void Close();
    void OnCloned(const CloneMap& map) override;
};
