#pragma once
// The mediation network's five adapters.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdTypes.h"
#include "game/ads/IronsourceAds.h"

class IBannerAd;

namespace MossgroveGames {

// Retry after the n-th load failure of a banner: 2, 4, ... 64 s, never reset within a run.
float BannerRetryDelay(int retryCount);

// The normal bottom banner.
class IronsourceBanner : public ComponentT<IronsourceBanner, IronsourceAds> {
public:
    BannerPosition position = BannerPosition::Bottom;
    bool useAdaptiveBanner = true;
    int retryCount = 0;
    bool available = false;
    bool isShowingAds = false;
    AdInfo info;

    IronsourceBanner();
    IronsourceBanner(const IronsourceBanner& o);
    ~IronsourceBanner() override;

    void Init() override;
    void LoadAds() override;
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }
    void SetBannerVisible(bool visible);

private:
    std::unique_ptr<IBannerAd> ad;
};

// The custom top banner and the MREC: banner objects of the network's ad-unit interface.
class IronsourceBannerObject : public IronsourceAds {
public:
    std::string adUnitId;
    int retryCount = 0;
    bool available = false;
    bool isShowingAds = false;
    AdInfo info;
    bool inited = false;

    void Init() override;
    void LoadAds() override;
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return isShowingAds; }
    void SetBannerVisible(bool visible);

protected:
    IronsourceBannerObject();
    IronsourceBannerObject(const IronsourceBannerObject& o);
    ~IronsourceBannerObject() override;
    virtual BannerSize Size() const = 0;
    virtual BannerPosition Position() const = 0;
    virtual const char* Kind() const = 0;  // "banner" or "mrec", in the diagnostic lines
    virtual bool NotifiesBannerFlow() const = 0;

private:
    void CreateAd();
    std::unique_ptr<IBannerAd> ad;
};

class IronsourceBannerCustom : public ComponentT<IronsourceBannerCustom, IronsourceBannerObject> {
public:
    bool useAdaptiveBanner = true;

protected:
    BannerSize Size() const override;
    BannerPosition Position() const override { return BannerPosition::TopCenter; }
    const char* Kind() const override { return "banner"; }
    bool NotifiesBannerFlow() const override { return true; }
};

class IronsourceMREC : public ComponentT<IronsourceMREC, IronsourceBannerObject> {
protected:
    BannerSize Size() const override { return BannerSize::MediumRectangle(); }
    BannerPosition Position() const override { return BannerPosition::BottomCenter; }
    const char* Kind() const override { return "mrec"; }
    bool NotifiesBannerFlow() const override { return false; }
};

class IronsourceIntertistial : public ComponentT<IronsourceIntertistial, IronsourceAds> {
public:
    static constexpr float LOAD_TIME_CAPPING = 2.0f;  // seconds between two loads asked by shows
    bool showAds = true;
    float lastLoadAds = 0;
    bool isShowingAds = false;

    IronsourceIntertistial() = default;
    IronsourceIntertistial(const IronsourceIntertistial& o) : ComponentT(o), showAds(o.showAds) {}

    void Init() override;
    void LoadAds() override;
    bool ShowAds(std::function<void()> onComplete) override { return ShowAds(std::move(onComplete), {}); }
    // `onComplete` runs exactly once: at once when nothing is shown (also while our previous advert
    // is still on screen), else when the advert closes or fails to show.
    bool ShowAds(std::function<void()> onComplete, const std::string& placement);
    bool IsAdsAvailable() override;
    bool IsShowingAds() override { return isShowingAds; }

private:
    void Ended();  // our advert closed or failed to show: overlay down, reload, its completion once
    std::function<void()> completion;
};

class IronsourceReward : public ComponentT<IronsourceReward, IronsourceAds> {
public:
    static constexpr float LOAD_TIME_CAPPING = 1.0f;
    float lastLoadAds = 0;
    bool isShowingAds = false;
    bool available = false;
    int retryCount = 0;

    IronsourceReward() = default;
    IronsourceReward(const IronsourceReward& o) : ComponentT(o) {}

    void Init() override;
    void LoadAds() override;
    // `onComplete` runs only when the reward is earned, on the main thread. False while our previous
    // rewarded advert is still on screen.
    bool ShowAds(std::function<void()> onComplete) override;
    bool IsAdsAvailable() override;
    bool IsShowingAds() override { return isShowingAds; }

private:
    std::function<void()> completion;
};

}  // namespace MossgroveGames
