#pragma once
// The second and third networks' adapters keep the same contract as the mediation network's;
// their networks report revenue in micro-units.
#include "game/ads/IronsourceAds.h"

namespace MossgroveGames {

class AdmobAds : public AdAdapter {
public:
    static constexpr double AD_REVENUE_DEVIDER = 1000000.0;  // micro-units per currency unit

protected:
    using AdAdapter::AdAdapter;
};

class YandexAds : public AdAdapter {
public:
    static constexpr double AD_REVENUE_DEVIDER = 1000000.0;

protected:
    using AdAdapter::AdAdapter;
};

}  // namespace MossgroveGames
