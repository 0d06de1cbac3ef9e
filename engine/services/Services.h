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

class AnalyticsStandIn;
class AttributionStandIn;
class IAnalyticsPlatform;
class IAttributionSdk;
class IRealtimeDatabase;
class IReviewService;
class RealtimeDatabaseStandIn;
class ReviewStandIn;
struct AttributionSettings;
class IMediationSdk;
class IRemoteConfigService;
class IReachability;
class MediationStandIn;
class RemoteConfigStandIn;
class ReachabilityStandIn;
class ServiceContext;
class ConsentStandIn;
class IConsentService;
class ISecondNetworkSdk;
class IThirdNetworkSdk;
class SecondNetworkStandIn;
class ThirdNetworkStandIn;

struct ServicesOptions {
    std::string dataFolder;       // services.json and remote_config.json; "" = Application::persistentDataPath()
    std::string remoteConfigUrl;  // --remote-config: overrides remoteConfig.url of the settings
    std::string databaseUrl;      // --database-url: overrides database.url of the settings
    bool windowed = false;        // the game has a window (the review stand-in's dialog shows there)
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
// Drive mode's `ads` section: {"reachable":..., "networks":{"mediation":{...}, "admob":{...},
// "yandex":{...}}, "consent":{...}}; see docs/services.md.
nlohmann::json AdsSnapshot();

// Stops every SDK thread and drops the implementations; callbacks not yet raised are dropped.
void Shutdown();

// Analytics side: attribution, the realtime database and the review service (analytics itself
// is above). Any thread for Attribution() and Analytics() once chosen; main thread otherwise.
void Use(std::unique_ptr<IAttributionSdk> attribution);
void Use(std::unique_ptr<IRealtimeDatabase> database);
void Use(std::unique_ptr<IReviewService> review);
IAttributionSdk& Attribution();
IRealtimeDatabase& Database();
IReviewService& Review();
AnalyticsStandIn* AnalyticsStandInOrNull();
AttributionStandIn* AttributionStandInOrNull();
RealtimeDatabaseStandIn* DatabaseStandInOrNull();
ReviewStandIn* ReviewStandInOrNull();
// The attribution service's tokens for the app's level events (attribution.* of the settings).
AttributionSettings AttributionTokens();
// Drive mode's `analytics` section: {"events":[...since the last call...], "attribution":[...],
// "userProperties":{...}}; see docs/services.md.
nlohmann::json AnalyticsSnapshot();
// Writes every event logged so far to its file (the log files are written on a thread of their own).
void FlushAnalytics();

// The second ad network with its consent service, and the third. Main thread.
void Use(std::unique_ptr<ISecondNetworkSdk> sdk);
void Use(std::unique_ptr<IConsentService> consent);
void Use(std::unique_ptr<IThirdNetworkSdk> sdk);
ISecondNetworkSdk& SecondNetwork();
IConsentService& Consent();
IThirdNetworkSdk& ThirdNetwork();
SecondNetworkStandIn* SecondNetworkStandInOrNull();
ConsentStandIn* ConsentStandInOrNull();
ThirdNetworkStandIn* ThirdNetworkStandInOrNull();
}  // namespace Services
