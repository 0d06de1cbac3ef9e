#pragma once
// The undo button: redoes the current colour element (or steps back to the previous one while the
// brush waits for a colour), after an interstitial.
#include "engine/core/Component.h"

class ButtonGameplayReplay : public ComponentT<ButtonGameplayReplay> {
public:
    static constexpr const char* PLACEMENT = "replay";

    // False on the first element, while drawing or auto-completing, and on line elements.
    static bool CanUndo();
    void OnClick();

protected:
    void Start() override;
};
