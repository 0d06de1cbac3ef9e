#pragma once
// Between the parts of the Services registry (Services.cpp and ServicesAnalytics.cpp); not for
// callers outside engine/services.
#include <string>

#include <nlohmann/json_fwd.hpp>

class ServiceContext;
struct ServicesOptions;

namespace Services::detail {
void EnsureChosen();  // the stand-ins, unless a choice was made
// The analytics side (attribution, the realtime database, the review service): made by
// UseStandIns after the rest, dropped by Shutdown after the ad networks have stopped.
void UseAnalyticsSideStandIns(ServiceContext& context, const std::string& dataFolder, const ServicesOptions& options);
void ClearAnalyticsSide();
void MakeAnalyticsSide();  // the registry of that side exists (no stand-ins made)
// The second network with its consent service and the third network: made by UseStandIns after
// the mediation network, dropped by Shutdown before the analytics side.
void UseNetworkStandIns(ServiceContext& context, const std::string& dataFolder, const ServicesOptions& options);
void ClearNetworks();
void MakeNetworks();
void AddNetworksSnapshot(nlohmann::json& ads);
}  // namespace Services::detail
