#pragma once
// The second network's stand-in: ISecondNetworkSdk over an AdNetworkStandIn with the settings
// "networks.admob". Banner views and app-open adverts are slots of that network; each request's
// extra parameters are kept for the snapshot, and an impression is raised as the view's (or the
// advert's) paid event, in micro-units, and, for a banner view, its impression.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/AdNetworkStandIn.h"
#include "engine/services/SecondNetworkSdk.h"

class ServiceContext;

class SecondNetworkStandIn : public ISecondNetworkSdk {
public:
    static constexpr const char* KEY = "admob";

    explicit SecondNetworkStandIn(ServiceContext& context);
    ~SecondNetworkStandIn() override;

    void Initialize(std::function<void(const SecondNetworkInitStatus&)> done) override;
    bool IsInitialised() const override;
    void SetRaiseAdEventsOnMainThread(bool on) override;
    std::unique_ptr<IBannerView> CreateBannerView(const std::string& adUnitId, BannerSize size,
                                                  BannerPosition position) override;
    BannerSize AnchoredAdaptiveBannerSize(int widthDp) const override;
    int ScreenWidthDp() const override;
    void LoadAppOpenAd(const std::string& adUnitId, const SecondNetworkAdRequest& request, AppOpenLoaded done) override;

    AdNetworkStandIn& network() { return *core; }
    // The network's snapshot; each banner also has "requests" (loads asked) and "extras" (the
    // last request's parameters).
    nlohmann::json Snapshot() const;
    int initialiseCalls() const;
    // Main thread, as the close button of the app-open advert on screen; false when none.
    bool CloseShownAdvert();

    // Where an impression of one ad goes; shared with the view or advert that owns the slot.
    struct Route {
        uint64_t slot = 0;
        std::atomic<uint64_t> adId{0};
        std::function<void(const ImpressionData&)> impression;
        mutable std::mutex lock;  // guards the two below
        int requests = 0;
        SecondNetworkAdRequest lastRequest;
    };

private:
    void AddRoute(const std::shared_ptr<Route>& r);
    void OnImpression(const ImpressionData& d);

    mutable std::mutex lock;
    std::vector<std::weak_ptr<Route>> routes;
    int initCalls = 0;
    std::shared_ptr<AdNetworkStandIn*> alive;  // views and adverts hold it weakly: the network may go first
    std::unique_ptr<AdNetworkStandIn> core;    // last: stops (and raises nothing more) before the rest goes
};
