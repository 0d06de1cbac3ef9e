/*
 * Copies the settings' reachable flag into Application's reachability. A ticker compares the flag
 * with the last value passed on and forwards only changes, while internetReachability() reads the
 * settings directly, so it can be ahead of Application until the next tick.
 */
#include "engine/services/Reachability.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/services/ServiceContext.h"

using Reach = Application::NetworkReachability;

ReachabilityStandIn::ReachabilityStandIn(ServiceContext& c) : context(c) {
    ticker = context.AddTicker([this] { Sync(); });
    synced = context.settings.reachable();
    Application::SetInternetReachability(synced ? Reach::ReachableViaLocalAreaNetwork : Reach::NotReachable);
}

ReachabilityStandIn::~ReachabilityStandIn() { context.RemoveTicker(ticker); }

Reach ReachabilityStandIn::internetReachability() const {
    return context.settings.reachable() ? Reach::ReachableViaLocalAreaNetwork : Reach::NotReachable;
}

void ReachabilityStandIn::SetReachable(bool on) {
    context.settings.Apply({{"reachable", on}});
    // Sync writes the plain field `synced`, so on other threads the change is left to the ticker.
    if (context.IsMainThread()) Sync();
}

void ReachabilityStandIn::Sync() {
    bool now = context.settings.reachable();
    if (now == synced) return;
    synced = now;
    Debug::Log(now ? "Network reachable" : "Network not reachable");
    Application::SetInternetReachability(now ? Reach::ReachableViaLocalAreaNetwork : Reach::NotReachable);
}
