#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/MediationStandIn.h"
#include "engine/services/Reachability.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/ServicesInternal.h"

namespace {
struct Registry {
    std::unique_ptr<IMediationSdk> mediation;
    std::unique_ptr<IRemoteConfigService> remoteConfig;
    std::unique_ptr<IReachability> reachability;
    std::unique_ptr<IAnalyticsPlatform> analytics;
    bool chosen = false;

    // Without this the members would go in reverse order of declaration, analytics first; Clear
    // makes the mediation network go first.
    ~Registry() { Clear(); }
    void Clear() {
        mediation.reset();
        remoteConfig.reset();
        reachability.reset();
        analytics.reset();
    }
};

// Function statics are destroyed in reverse order of construction, so r must be the last one made
// here.
Registry& R() {
    ServiceContext::Default();  // made first, so it outlives the stand-ins at exit
    Services::detail::MakeAnalyticsSide();  // and this, so the ad networks stop before it goes
    Services::detail::MakeNetworks();       // the other two networks stop after the mediation network
    static Registry r;
    return r;
}

}  // namespace

void Services::detail::EnsureChosen() {
    if (!R().chosen) Services::UseStandIns();
}
using Services::detail::EnsureChosen;

// The old implementations go before the settings change under them. Reset has to precede LoadFile,
// which merges, or values from an earlier run would survive.
void Services::UseStandIns(const ServicesOptions& o) {
    Registry& r = R();
    r.Clear();
    detail::ClearNetworks();
    detail::ClearAnalyticsSide();
    ServiceContext& c = ServiceContext::Default();
    std::string folder = o.dataFolder.empty() ? Application::persistentDataPath() : o.dataFolder;
    c.settings.Reset();
    c.settings.LoadFile(folder + "/" + ServiceSettings::FILE_NAME);
    // Applied after the file so that the option wins over the file's URL.
    if (!o.remoteConfigUrl.empty()) c.settings.Apply({{"remoteConfig", {{"url", o.remoteConfigUrl}}}});
    r.reachability = std::make_unique<ReachabilityStandIn>(c);
    r.remoteConfig = std::make_unique<RemoteConfigStandIn>(c, folder);
    r.mediation = std::make_unique<MediationStandIn>(c);
    r.analytics = std::make_unique<AnalyticsStandIn>(c, folder);
    detail::UseAnalyticsSideStandIns(c, folder, o);
    detail::UseNetworkStandIns(c, folder, o);
    r.chosen = true;
}

// EnsureChosen comes first in each overload: otherwise the first access later would run
// UseStandIns and replace the implementation given here. The assignment destroys the previous one,
// which ends references handed out earlier.
void Services::Use(std::unique_ptr<IMediationSdk> sdk) {
    EnsureChosen();
    R().mediation = std::move(sdk);
}
void Services::Use(std::unique_ptr<IRemoteConfigService> service) {
    EnsureChosen();
    R().remoteConfig = std::move(service);
}
void Services::Use(std::unique_ptr<IReachability> reachability) {
    EnsureChosen();
    R().reachability = std::move(reachability);
}

void Services::Use(std::unique_ptr<IAnalyticsPlatform> analytics) {
    EnsureChosen();
    R().analytics = std::move(analytics);
}

IAnalyticsPlatform& Services::Analytics() {
    EnsureChosen();
    return *R().analytics;
}

IMediationSdk& Services::Mediation() {
    EnsureChosen();
    return *R().mediation;
}
IRemoteConfigService& Services::RemoteConfig() {
    EnsureChosen();
    return *R().remoteConfig;
}
IReachability& Services::Reachability() {
    EnsureChosen();
    return *R().reachability;
}

// Unlike the accessors, these do not trigger a choice: the result is also null before the first
// one and after Shutdown.
MediationStandIn* Services::MediationStandInOrNull() { return dynamic_cast<MediationStandIn*>(R().mediation.get()); }
RemoteConfigStandIn* Services::RemoteConfigStandInOrNull() {
    return dynamic_cast<RemoteConfigStandIn*>(R().remoteConfig.get());
}
ReachabilityStandIn* Services::ReachabilityStandInOrNull() {
    return dynamic_cast<ReachabilityStandIn*>(R().reachability.get());
}

nlohmann::json Services::Configure(const nlohmann::json& changes) {
    EnsureChosen();
    ServiceContext& c = ServiceContext::Default();
    std::string error;
    if (!c.settings.Apply(changes, &error)) return {{"ok", false}, {"error", error}};
    if (changes.contains("reachable") && ReachabilityStandInOrNull())
        ReachabilityStandInOrNull()->SetReachable(c.settings.reachable());  // Application follows now
    return {{"ok", true}, {"settings", c.settings.ToJson()}};
}

nlohmann::json Services::AdsSnapshot() {
    EnsureChosen();
    nlohmann::json out{{"reachable", Reachability().reachable()}, {"networks", nlohmann::json::object()}};
    if (MediationStandIn* m = MediationStandInOrNull()) {
        nlohmann::json n = m->network().Snapshot();
        // "path" is added while an advert is showing; otherwise "showing" stays null.
        if (!n["showing"].is_null()) n["showing"]["path"] = m->network().ShownAdvertPath();
        out["networks"][MediationStandIn::KEY] = n;
    }
    detail::AddNetworksSnapshot(out);
    return out;
}

void Services::Shutdown() {
    Registry& r = R();
    r.Clear();
    detail::ClearNetworks();
    detail::ClearAnalyticsSide();
    r.chosen = false;
    // Comes last, so that continuations queued while the implementations were stopping are dropped
    // too.
    ServiceContext::Default().mainThread.Clear();
}
