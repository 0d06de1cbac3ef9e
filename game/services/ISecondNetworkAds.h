#pragma once
// The second and third networks' adverts as the banner flow and the app-open flow see them. The
// adapters provide these; the null objects never have an advert, so the flows fall back to the
// mediation network's banner and start the game straight after the loading screen.
#include <functional>

#include "engine/core/Event.h"
#include "game/core/Service.h"
#include "game/services/IBanners.h"

// The second network's collapsible bottom banner.
class ICollapsibleBanner {
public:
    virtual ~ICollapsibleBanner() = default;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual bool IsAdsAvailable() = 0;
    virtual void GenerateNewUUID() = 0;
    virtual void LoadAds() = 0;  // a new request carrying the current request id

    // Raised by the adapter on the main thread, for the banner flow.
    static inline Event<> onCollapsibleAdsLoaded;
    static inline Event<> onCollapsibleAdsFailed;

    static ICollapsibleBanner& Null();
};

// The second network's medium rectangle.
class IMrecAd {
public:
    virtual ~IMrecAd() = default;
    virtual bool HasView() = 0;
    virtual void SetMRECVisible(bool visible) = 0;
    virtual void SetMRECPosition(MrecPosition position) = 0;

    static IMrecAd& Null();
};

// An app-open advert of either network.
class IAppOpenAd {
public:
    virtual ~IAppOpenAd() = default;
    virtual bool IsAdsAvailable() = 0;
    virtual bool IsShowingAds() = 0;
    // true when the advert is being shown; onComplete runs when it is dismissed (never when false).
    virtual bool ShowAds(std::function<void()> onComplete) = 0;

    // Raised by either adapter on the main thread when an advert it answered true for could not
    // be shown after all; that show's onComplete never runs, so a caller waiting for it goes on.
    static inline Event<> onShowFailed;
};

// Distinct services for the two networks' app-open adverts.
class IAdmobAppOpen : public IAppOpenAd {
public:
    static IAdmobAppOpen& Null();
};
class IYandexAppOpen : public IAppOpenAd {
public:
    static IYandexAppOpen& Null();
};
