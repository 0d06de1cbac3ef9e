#pragma once
// Keeps a button out of sight and out of reach until the player's level reaches `levelToShow`:
// checked every frame, so it appears as soon as the record gets there. While hidden it lets taps
// through to what lies under it.
#include "engine/core/Component.h"

class Button;
class CanvasGroup;

class HideOnTutorial : public ComponentT<HideOnTutorial> {
public:
    int levelToShow = 0;  // the record's level from which the button shows; set in the scene

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Button* button = nullptr;       // on this object
    CanvasGroup* group = nullptr;   // on this object (added when missing)
};
