#pragma once
// Reveals a panel and then its elements one after another, every time it is enabled: all go to
// opacity 0, the panel fades in over fadeTime, and after it each element fades in over fadeTime,
// delayTime apart. The sequence runs on this object and stops if it is hidden meanwhile.
#include <vector>

#include "engine/core/Component.h"

class CanvasGroup;

class EffectOnOpen : public ComponentT<EffectOnOpen> {
public:
    CanvasGroup* parent = nullptr;            // the panel
    std::vector<CanvasGroup*> fadeElenemt;    // revealed in this order
    float fadeTime = 0.3f;                    // seconds, one fade
    float delayTime = 0.1f;                   // seconds between two elements' fades

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    Routine Reveal();
};
