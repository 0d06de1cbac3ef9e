#pragma once
// A reward that hands out one free hint; GetFreeHint is bound in the scene to reward events.
// The count is raised before the gift popup shows, so the gift is kept even if the popup is cut short.
#include "engine/core/Component.h"

class GiftHint : public ComponentT<GiftHint> {
public:
    static constexpr int AMOUNT = 1;

    void GetFreeHint();
};
