#pragma once
// The mediation network stand-in: IMediationSdk over an AdNetworkStandIn with the settings
// "networks.mediation". Its events come from its own SDK thread.
#include <atomic>

#include "engine/services/AdNetworkStandIn.h"
#include "engine/services/MediationSdk.h"

class ServiceContext;

class MediationStandIn : public IMediationSdk {
public:
    static constexpr const char* KEY = "mediation";

    explicit MediationStandIn(ServiceContext& context);
    ~MediationStandIn() override;

    void ValidateIntegration() override;
    void SetManualLoadRewardedVideo(bool manual) override;
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void InitAdUnits(const std::string& appKey, const std::string& userId, const std::vector<AdFormat>& formats) override;
    bool IsInitialised() const override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement = {}) override;

    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement = {}) override;

    std::unique_ptr<IBannerAd> CreateBannerAd(const BannerAdRequest& request) override;
    int ScreenWidthDp() const override;
    int MaximalAdaptiveHeight(int widthDp) const override;

    AdNetworkStandIn& network() { return *core; }
    // Main thread, as the close button of the full-screen advert on screen; false when none.
    bool CloseShownAdvert();

private:
    void Raise(FullscreenAdEvents& e, bool isRewarded, AdNetworkStandIn::Event ev, const AdInfo& info, const AdError& err);

    std::atomic<bool> manualRewarded{false};
    std::atomic<bool> classicInitAsked{false};
    std::string appKey;
    std::vector<std::string> adUnits;
    std::shared_ptr<AdNetworkStandIn*> alive;  // banner objects hold it weakly: the network may go first
    std::unique_ptr<AdNetworkStandIn> core;    // last: stops (and raises nothing more) before the events go
    uint64_t interstitialSlot = 0, rewardedSlot = 0;
};
