#pragma once
// What a watched rewarded advert pays, by id (0 the hint, 1 the auto-draw): bound in the scene.
// The advert service runs one after its advert; a free booster runs it directly. The null object
// has none bound and says so.
#include "game/core/Service.h"

class IRewardActions {
public:
    virtual ~IRewardActions() = default;
    virtual void Run(int id) = 0;

    static IRewardActions& Null();
};
