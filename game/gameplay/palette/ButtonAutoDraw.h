#pragma once
// Finishes the current element at the automatic speed from where the pen stands, in the colour
// already picked (no correct-colour redraw). Adds itself to its button's taps when it starts.
#include "engine/core/Component.h"

class ButtonAutoDraw : public ComponentT<ButtonAutoDraw> {
protected:
    void Start() override;
};
