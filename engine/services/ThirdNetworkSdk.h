#pragma once
// The third ad network's SDK as the game's adapter uses it: app-open adverts only, through a
// loader. Events come from the SDK's own thread.
#include <memory>
#include <string>

#include "engine/services/AdTypes.h"
#include "engine/services/SdkEvent.h"

struct AppOpenAdRequestConfiguration {
    std::string adUnitId;
};

struct ThirdNetworkAppOpenEvents {
    SdkEvent<> clicked;
    SdkEvent<> shown;
    SdkEvent<AdError> failedToShow;
    SdkEvent<> dismissed;
    SdkEvent<ImpressionData> impression;
};

// One loaded app-open advert; shown once. Destroying it drops it.
class IThirdNetworkAppOpenAd {
public:
    virtual ~IThirdNetworkAppOpenAd() = default;
    virtual void Show() = 0;  // main thread
    virtual ThirdNetworkAppOpenEvents& events() = 0;
};

class IAppOpenAdLoader {
public:
    virtual ~IAppOpenAdLoader() = default;
    virtual void LoadAd(const AppOpenAdRequestConfiguration& configuration) = 0;
    SdkEvent<std::shared_ptr<IThirdNetworkAppOpenAd>> loaded;
    SdkEvent<AdError> failedToLoad;
};

class IThirdNetworkSdk {
public:
    virtual ~IThirdNetworkSdk() = default;
    virtual std::unique_ptr<IAppOpenAdLoader> CreateAppOpenAdLoader() = 0;
};
