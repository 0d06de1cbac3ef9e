#pragma once
// Where the game gets its outside SDKs. The app picks the implementations once at start-up:
// UseStandIns() (this machine: the local stand-ins, driven by services.json) or, on a platform
// with the real SDKs, Use(...) with its own implementation of each interface. Without a choice
// the first access makes the stand-ins with the data folder's settings.
//
//   Services::Mediation().interstitial.closed.Subscribe(...);       // SDK thread
//   Services::RemoteConfig().FetchAndActivateAsync().ContinueWithOnMainThread(...);
//   Services::Reachability().reachable();
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class IAnalyticsPlatform;
class IMediationSdk;
class IRemoteConfigService;
class IReachability;
class MediationStandIn;
class RemoteConfigStandIn;
class ReachabilityStandIn;
class ServiceContext;

struct ServicesOptions {
    std::string dataFolder;       // services.json and remote_config.json; "" = Application::persistentDataPath()
    std::string remoteConfigUrl;  // --remote-config: overrides remoteConfig.url of the settings
};

namespace Services {
// Main thread. Stops whatever was in use, reads the settings, makes every stand-in on
// ServiceContext::Default().
void UseStandIns(const ServicesOptions& options = {});
void Use(std::unique_ptr<IMediationSdk> sdk);
void Use(std::unique_ptr<IRemoteConfigService> service);
void Use(std::unique_ptr<IReachability> reachability);
void Use(std::unique_ptr<IAnalyticsPlatform> analytics);

IMediationSdk& Mediation();
IRemoteConfigService& RemoteConfig();
IReachability& Reachability();
IAnalyticsPlatform& Analytics();

// The stand-ins themselves (null when a real implementation is in use), for tests and drive mode.
MediationStandIn* MediationStandInOrNull();
RemoteConfigStandIn* RemoteConfigStandInOrNull();
ReachabilityStandIn* ReachabilityStandInOrNull();

// Drive mode's `services` command: changes shaped like services.json (any part of it). Answers
// {"ok":true,"settings":{...all of them...}} or {"ok":false,"error":"..."} (then nothing changed).
nlohmann::json Configure(const nlohmann::json& changes);
// Drive mode's `ads` section: {"reachable":..., "networks":{"mediation":{...}}}; see docs/services.md.
nlohmann::json AdsSnapshot();

// Stops every SDK thread and drops the implementations; callbacks not yet raised are dropped.
void Shutdown();
}  // namespace Services
