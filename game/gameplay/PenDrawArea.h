#pragma once
// The touch surface laid over the drawing: a press starts the pen, a release stops it, while the
// level is playing, the pen is ready and no booster drives it. Needs a raycast graphic on its object.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class PenDrawArea : public ComponentT<PenDrawArea>, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    static bool PenAcceptsTouch();
};
