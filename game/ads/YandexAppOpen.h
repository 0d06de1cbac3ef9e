#pragma once
// The third network's app-open advert.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/SdkEvent.h"
#include "game/ads/AdmobAds.h"
#include "game/services/ISecondNetworkAds.h"

class IAppOpenAdLoader;
class IThirdNetworkAppOpenAd;

namespace MossgroveGames {

class YandexAppOpen : public ComponentT<YandexAppOpen, YandexAds>, public IYandexAppOpen {
public:
    static constexpr float RETRY_AFTER_SHOW_FAILED = 2.0f;  // seconds
    std::string APPOPEN_ID;
    bool available = false;
    bool isShowingAds = false;

    YandexAppOpen();
    YandexAppOpen(const YandexAppOpen& o);
    ~YandexAppOpen() override;

    void Init() override;
    void LoadAds() override;
    // True when the advert is being shown; `onComplete` runs when it is dismissed.
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }

protected:
    void OnDestroy() override;

private:
    void OnLoaded(std::shared_ptr<IThirdNetworkAppOpenAd> loaded);
    std::unique_ptr<IAppOpenAdLoader> loader;
    std::vector<SdkSubscription> loaderEvents;
    std::shared_ptr<IThirdNetworkAppOpenAd> ad;     // kept until shown
    std::shared_ptr<IThirdNetworkAppOpenAd> shown;  // the one on screen, or last shown
    std::vector<SdkSubscription> adEvents, shownEvents;
    std::function<void()> completion;
    Provide<IYandexAppOpen> provide{this};
};

}  // namespace MossgroveGames
