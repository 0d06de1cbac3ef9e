#pragma once
// The second ad network's SDK as the game's adapters use it: initialise, banner views (the
// collapsible bottom banner and the MREC) loaded with requests that carry extra key-value
// parameters, and app-open adverts. Events come from the SDK's own thread, or through the main
// thread's queue once the game asks for that (SetRaiseAdEventsOnMainThread).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/AdTypes.h"
#include "engine/services/SdkEvent.h"

// An ad request with the network's extra parameters, in the order they were added.
struct SecondNetworkAdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    SecondNetworkAdRequest& AddExtra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    std::string Extra(const std::string& key) const {  // "" when not given
        for (auto& [k, v] : extras)
            if (k == key) return v;
        return {};
    }
};

// What an impression paid, in micro-units of its currency.
struct SecondNetworkAdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct SecondNetworkInitStatus {
    bool ok = false;
    std::string description;  // "ready", or why not
};

struct BannerViewEvents {
    SdkEvent<> loaded;
    SdkEvent<AdError> loadFailed;
    SdkEvent<SecondNetworkAdValue> paid;
    SdkEvent<> impressionRecorded;
    SdkEvent<> clicked;
};

// A banner or MREC view. Destroying it takes it off the screen; its events stop.
class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const SecondNetworkAdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPosition(BannerPosition position) = 0;
    virtual bool IsLoaded() const = 0;
    virtual BannerViewEvents& events() = 0;
};

struct AppOpenAdEvents {
    SdkEvent<> fullScreenContentOpened;
    SdkEvent<> fullScreenContentClosed;
    SdkEvent<AdError> fullScreenContentFailed;
    SdkEvent<SecondNetworkAdValue> paid;
};

// One loaded app-open advert: shown once; destroying it drops it (and takes it off the screen).
class IAppOpenAdObject {
public:
    virtual ~IAppOpenAdObject() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;  // main thread
    virtual std::string ResponseInfo() const = 0;
    virtual AppOpenAdEvents& events() = 0;
};

class ISecondNetworkSdk {
public:
    virtual ~ISecondNetworkSdk() = default;

    // `done` is raised once, when the network has started (or failed to).
    virtual void Initialize(std::function<void(const SecondNetworkInitStatus&)> done) = 0;
    virtual bool IsInitialised() const = 0;
    // Ad events (and the app-state notifications of a platform) through the main thread's queue.
    virtual void SetRaiseAdEventsOnMainThread(bool on) = 0;

    virtual std::unique_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, BannerSize size,
                                                          BannerPosition position) = 0;
    // The anchored adaptive size for a width in portrait.
    virtual BannerSize AnchoredAdaptiveBannerSize(int widthDp) const = 0;
    virtual int ScreenWidthDp() const = 0;

    using AppOpenLoaded = std::function<void(std::shared_ptr<IAppOpenAdObject> ad, const AdError& error)>;
    // `done` is raised once: with an advert and no error, or with an error and no advert.
    virtual void LoadAppOpenAd(const std::string& adUnitId, const SecondNetworkAdRequest& request, AppOpenLoaded done) = 0;
};
