#pragma once
// A burst for the interface, where world particles cannot show (the canvas draws after every
// camera): each time it is shown, its child images fly out from the middle in a ring, grow and
// fade, and the burst hides itself when they are done.
#include "engine/core/Component.h"

class UiBurst : public ComponentT<UiBurst> {
public:
    float duration = 0.8f;   // seconds
    float distance = 260;    // canvas units the pieces fly
    float startScale = 0.4f;
    float endScale = 1.2f;

protected:
    void OnEnable() override;
};
