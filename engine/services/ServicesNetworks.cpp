// The Services registry's second ad network (with its consent service) and third ad network.
#include <nlohmann/json.hpp>

#include "engine/services/ConsentStandIn.h"
#include "engine/services/SecondNetworkStandIn.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesInternal.h"
#include "engine/services/ThirdNetworkStandIn.h"

namespace {
// Owns the second network, its consent service and the third network. The destructor calls Clear
// because the default order, the reverse of declaration, would destroy the third network before
// the consent service.
struct Networks {
    std::unique_ptr<ISecondNetworkSdk> second;
    std::unique_ptr<IConsentService> consent;
    std::unique_ptr<IThirdNetworkSdk> third;

    ~Networks() { Clear(); }
    void Clear() {
        consent.reset();  // its dialog goes first
        third.reset();
        second.reset();
    }
};

Networks& N() {
    ServiceContext::Default();
    static Networks n;
    return n;
}
}  // namespace

void Services::detail::UseNetworkStandIns(ServiceContext& c, const std::string& folder, const ServicesOptions& o) {
    Networks& n = N();
    n.Clear();
    n.second = std::make_unique<SecondNetworkStandIn>(c);
    n.consent = std::make_unique<ConsentStandIn>(c, folder, o.windowed);
    n.third = std::make_unique<ThirdNetworkStandIn>(c);
}

void Services::detail::ClearNetworks() { N().Clear(); }
// Called for its side effect: the static is created now, which fixes its place in the order of
// destruction.
void Services::detail::MakeNetworks() { N(); }

void Services::detail::AddNetworksSnapshot(nlohmann::json& ads) {
    Networks& n = N();
    if (auto* s = dynamic_cast<SecondNetworkStandIn*>(n.second.get())) {
        nlohmann::json j = s->Snapshot();
        if (!j["showing"].is_null()) j["showing"]["path"] = s->network().ShownAdvertPath();
        ads["networks"][SecondNetworkStandIn::KEY] = j;
    }
    if (auto* t = dynamic_cast<ThirdNetworkStandIn*>(n.third.get())) {
        nlohmann::json j = t->Snapshot();
        if (!j["showing"].is_null()) j["showing"]["path"] = t->network().ShownAdvertPath();
        ads["networks"][ThirdNetworkStandIn::KEY] = j;
    }
    // Goes beside "networks", not inside it.
    if (auto* c = dynamic_cast<ConsentStandIn*>(n.consent.get())) ads["consent"] = c->Snapshot();
}

void Services::Use(std::unique_ptr<ISecondNetworkSdk> sdk) {
    detail::EnsureChosen();
    N().second = std::move(sdk);
}
void Services::Use(std::unique_ptr<IConsentService> consent) {
    detail::EnsureChosen();
    N().consent = std::move(consent);
}
void Services::Use(std::unique_ptr<IThirdNetworkSdk> sdk) {
    detail::EnsureChosen();
    N().third = std::move(sdk);
}

// The reference holds until Use, UseStandIns or Shutdown replaces or drops the implementation.
ISecondNetworkSdk& Services::SecondNetwork() {
    detail::EnsureChosen();
    return *N().second;
}
IConsentService& Services::Consent() {
    detail::EnsureChosen();
    return *N().consent;
}
IThirdNetworkSdk& Services::ThirdNetwork() {
    detail::EnsureChosen();
    return *N().third;
}

SecondNetworkStandIn* Services::SecondNetworkStandInOrNull() {
    return dynamic_cast<SecondNetworkStandIn*>(N().second.get());
}
ConsentStandIn* Services::ConsentStandInOrNull() { return dynamic_cast<ConsentStandIn*>(N().consent.get()); }
ThirdNetworkStandIn* Services::ThirdNetworkStandInOrNull() {
    return dynamic_cast<ThirdNetworkStandIn*>(N().third.get());
}
