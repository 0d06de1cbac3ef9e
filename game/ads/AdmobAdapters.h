#pragma once
// The second network's three adapters: the collapsible bottom banner, the MREC and the app-open
// advert. Each provides the service the banner flow or the app-open flow reaches it through.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdTypes.h"
#include "engine/services/SdkEvent.h"
#include "game/ads/AdmobAds.h"
#include "game/services/ISecondNetworkAds.h"

class IBannerView;
class IAppOpenAdObject;

namespace MossgroveGames {

// A fresh random request id in its 36-character hyphenated form (version 4).
std::string NewUUID();

// The collapsible bottom banner.
class AdmobAdBanner : public ComponentT<AdmobAdBanner, AdmobAds>, public ICollapsibleBanner {
public:
    std::string BANNER_ID;
    bool useCollapsible = true;
    bool useAdaptiveBanner = true;
    BannerPosition position = BannerPosition::Bottom;
    std::string uuid;  // the current collapsible request id
    bool available = false;
    bool isShowingAds = false;

    AdmobAdBanner();
    AdmobAdBanner(const AdmobAdBanner& o);
    ~AdmobAdBanner() override;

    void Init() override;
    void LoadAds() override;
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }
    void SetBannerVisible(bool visible) override;
    void SetBannerPosition(BannerPosition position);
    void GenerateNewUUID() override;
    bool HasView() const { return view != nullptr; }

protected:
    void OnDestroy() override;

private:
    void DropView();
    std::unique_ptr<IBannerView> view;
    std::vector<SdkSubscription> viewEvents;
    Provide<ICollapsibleBanner> provide{this};
};

// The medium rectangle.
class AdmobAdMREC : public ComponentT<AdmobAdMREC, AdmobAds>, public IMrecAd {
public:
    std::string MREC_ID;
    std::string TEST_ID;
    bool useTestId = false;
    BannerPosition position = BannerPosition::Bottom;
    bool available = false;
    bool isShowingAds = false;
    int retryCount = 0;

    AdmobAdMREC();
    AdmobAdMREC(const AdmobAdMREC& o);
    ~AdmobAdMREC() override;

    void Init() override;
    void LoadAds() override;
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }
    bool HasView() override { return view != nullptr; }
    void SetMRECVisible(bool visible) override;
    void SetMRECPosition(MrecPosition position) override;
    void SetMRECPosition(BannerPosition position);
    const std::string& adUnitInUse() const { return unitInUse; }

protected:
    void OnDestroy() override;

private:
    void DropView();
    std::unique_ptr<IBannerView> view;
    std::vector<SdkSubscription> viewEvents;
    std::string unitInUse;
    Provide<IMrecAd> provide{this};
};

// The app-open advert.
class AdmobAppOpen : public ComponentT<AdmobAppOpen, AdmobAds>, public IAdmobAppOpen {
public:
    static constexpr float MAX_AD_LOADING_TIME = 2;  // seconds: the longest retry delay
    std::string APPOPEN_ID;
    int retryCount = 0;
    bool available = false;
    bool isShowingAds = false;

    AdmobAppOpen();
    AdmobAppOpen(const AdmobAppOpen& o);
    ~AdmobAppOpen() override;

    void Init() override;
    void LoadAds() override;
    // True when the advert is being shown; `onComplete` then runs on the main thread once it is
    // closed. False (and `onComplete` never runs) when no advert can be shown now.
    bool ShowAds(std::function<void()> onComplete) override;
    // Stays true after a show until a later load fails.
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }

protected:
    void OnDestroy() override;

private:
    void DropAd();
    void OnLoaded(std::shared_ptr<IAppOpenAdObject> loaded, const AdError& error);
    std::shared_ptr<IAppOpenAdObject> ad;
    std::vector<SdkSubscription> adEvents;
    std::function<void()> completion;
    uint64_t loadSerial = 0;  // an answer to a load that was replaced is dropped
    Provide<IAdmobAppOpen> provide{this};
};

// Retry after the n-th failed load of the app-open advert: min(2^n, MAX_AD_LOADING_TIME) s.
float AppOpenRetryDelay(int retryCount);

}  // namespace MossgroveGames
