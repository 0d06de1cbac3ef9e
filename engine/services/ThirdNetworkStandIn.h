#pragma once
// The third network's stand-in: IThirdNetworkSdk over an AdNetworkStandIn with the settings
// "networks.yandex". The SDK starts itself on the first load (after initDelay); a load asked
// before then waits for it. Each loader is one app-open slot; each ad it loads is a new advert
// object whose events follow that ad on screen.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/AdNetworkStandIn.h"
#include "engine/services/ThirdNetworkSdk.h"

class ServiceContext;

class ThirdNetworkStandIn : public IThirdNetworkSdk {
public:
    static constexpr const char* KEY = "yandex";

    explicit ThirdNetworkStandIn(ServiceContext& context);
    ~ThirdNetworkStandIn() override;

    std::unique_ptr<IAppOpenAdLoader> CreateAppOpenAdLoader() override;

    AdNetworkStandIn& network() { return *core; }
    nlohmann::json Snapshot() const;
    // Main thread, as the close button of the advert on screen; false when none.
    bool CloseShownAdvert();

    struct LoaderState;

private:
    mutable std::mutex lock;
    std::vector<std::weak_ptr<LoaderState>> loaders;
    std::shared_ptr<AdNetworkStandIn*> alive;
    std::unique_ptr<AdNetworkStandIn> core;  // last: stops before the rest goes
};
