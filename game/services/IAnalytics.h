#pragma once
// Analytics and attribution reports whose order the game fixes (a level's start, pass and fail
// with their attribution events, the player's levels). Screens and button taps reach analytics
// as game events instead. The null object reports nothing.
#include <cstdint>
#include <string>

#include "game/core/Service.h"

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogLevelStart(int level, bool restart) = 0;
    virtual void LogLevelPassed(int level, float timeSpent) = 0;
    virtual void LogLevelFailed(int level, float timeSpent) = 0;
    virtual void OnStartLevel() = 0;  // attribution
    virtual void OnPassLevel() = 0;
    virtual void OnFailLevel() = 0;
    virtual void SetUserLastLevel(int level) = 0;
    virtual void SetUserLevelMax(int maxLevel) = 0;

    // Each step of an advert request, in the order the advert manager takes them.
    virtual void LogWillShowInterstitial(bool internetAvailable, const std::string& placement, bool hasAds) = 0;
    virtual void LogWillShowRewarded(bool internetAvailable, const std::string& placement, bool hasAds) = 0;
    virtual void SetUserLastPlacement(const std::string& placement) = 0;
    virtual void LogAdsIntertistialRecorded(const std::string& adPlatform, const std::string& placement) = 0;
    virtual void SetUserTotalInterstitialAds(int total) = 0;
    virtual void LogAdsRewardedRecorded(const std::string& adPlatform, const std::string& placement) = 0;
    virtual void SetUserTotalRewardedAds(int total) = 0;
    virtual void LogAdsBannerRecorded(const std::string& adPlatform, const std::string& placement) = 0;

    // The app-open advert and the second network's banners.
    virtual void LogAdsAppOpenRecorded(const std::string& adPlatform, const std::string& placement) = 0;
    virtual void LogAdsCollapsibleBannerRecorded(const std::string& adPlatform, const std::string& placement) = 0;
    // An impression of the second network's collapsible banner: reported straight to the analytics
    // platform, also before analytics is ready.
    virtual void LogCollapsibleBannerImpression() = 0;
    // Attribution: a paid value of the second network, in micro-units of its currency.
    virtual void OnAdRevenuePaidEventAdmob(int64_t valueMicros, const std::string& currencyCode) = 0;

    static IAnalytics& Null();
};
