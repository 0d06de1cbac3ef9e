#pragma once
// Pulses a text's opacity between minAlpha and maxAlpha, a full 0 → 1 change taking fadeDuration.
// Only the alpha changes; the colour's other channels stay as they are.
#include "engine/core/Component.h"

class Text;

class TextMeshProFader : public ComponentT<TextMeshProFader> {
public:
    Text* textMesh = nullptr;
    float fadeDuration = 2;  // seconds for a full 0 → 1 change, > 0
    float minAlpha = 0;      // turning points
    float maxAlpha = 1;
    bool fadingIn = true;    // current direction

    void OnCloned(const CloneMap& map) override;

protected:
    void Update() override;
};
