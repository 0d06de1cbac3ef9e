#pragma once
// Full-screen adverts. The null object shows none: an interstitial request completes at once and
// a rewarded one pays nothing.
#include <functional>
#include <string>

#include "game/core/Service.h"

class IAds {
public:
    virtual ~IAds() = default;
    // onWatchAdsComplete may be empty; it runs exactly once in every outcome (at once when the
    // request is refused or nothing is shown).
    virtual void ShowIntertistial(std::function<void()> onWatchAdsComplete, const std::string& placementName) = 0;
    // true when a rewarded advert started; onWatchAdsFinished runs only when the reward is earned.
    virtual bool ShowRewardedAds(std::function<void()> onWatchAdsFinished, const std::string& placementName) = 0;
    // A rewarded advert for reward action `id`; the action runs once it has been watched.
    virtual void ShowAds(int id) = 0;

    static IAds& Null();
};
