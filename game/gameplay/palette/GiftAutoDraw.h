#pragma once
// A reward that hands out three free auto-draws; GetFreeAutoDraw is bound in the scene to reward
// events. The count is raised before the gift popup shows, so the gift is kept even if the popup
// is cut short.
#include "engine/core/Component.h"

class GiftAutoDraw : public ComponentT<GiftAutoDraw> {
public:
    static constexpr int AMOUNT = 3;

    void GetFreeAutoDraw();
};
