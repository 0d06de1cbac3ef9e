#pragma once
// The short "ad break" overlay before an interstitial; a touch anywhere on it hides it.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class PopupAdbreak : public ComponentT<PopupAdbreak>, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData& e) override;
};
