// The analytics side of the Services registry: attribution, the realtime database, the review
// service, and drive mode's view of the event logs.
#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/RealtimeDatabase.h"
#include "engine/services/ReviewSdk.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesInternal.h"

namespace {
struct AnalyticsSide {
    std::unique_ptr<IAttributionSdk> attribution;
    std::unique_ptr<IRealtimeDatabase> database;
    std::unique_ptr<IReviewService> review;

    ~AnalyticsSide() { Clear(); }
    // Drops them in the reverse of the order in which UseAnalyticsSideStandIns makes them.
    void Clear() {
        review.reset();
        database.reset();
        attribution.reset();
    }
};

AnalyticsSide& A() {
    ServiceContext::Default();  // made first, so it outlives the stand-ins at exit
    static AnalyticsSide a;
    return a;
}
}  // namespace

void Services::detail::UseAnalyticsSideStandIns(ServiceContext& c, const std::string& folder, const ServicesOptions& o) {
    AnalyticsSide& a = A();
    a.Clear();
    if (!o.databaseUrl.empty()) c.settings.Apply({{"database", {{"url", o.databaseUrl}}}});
    a.attribution = std::make_unique<AttributionStandIn>(c, folder);
    a.database = std::make_unique<RealtimeDatabaseStandIn>(c, folder);
    a.review = std::make_unique<ReviewStandIn>(c, o.windowed);
}

void Services::detail::ClearAnalyticsSide() { A().Clear(); }
// Called for its side effect: the first call constructs the static in A(). Statics are destroyed
// in reverse order of construction, so this one outlives the registry in Services.cpp.
void Services::detail::MakeAnalyticsSide() { A(); }

void Services::Use(std::unique_ptr<IAttributionSdk> attribution) {
    detail::EnsureChosen();
    A().attribution = std::move(attribution);
}
void Services::Use(std::unique_ptr<IRealtimeDatabase> database) {
    detail::EnsureChosen();
    A().database = std::move(database);
}
void Services::Use(std::unique_ptr<IReviewService> review) {
    detail::EnsureChosen();
    A().review = std::move(review);
}

IAttributionSdk& Services::Attribution() {
    detail::EnsureChosen();
    return *A().attribution;
}
IRealtimeDatabase& Services::Database() {
    detail::EnsureChosen();
    return *A().database;
}
IReviewService& Services::Review() {
    detail::EnsureChosen();
    return *A().review;
}

// The analytics platform is kept in the other registry, hence the detour through Analytics().
AnalyticsStandIn* Services::AnalyticsStandInOrNull() {
    detail::EnsureChosen();
    return dynamic_cast<AnalyticsStandIn*>(&Analytics());
}
// Makes no choice itself, so it gives null until one has been made.
AttributionStandIn* Services::AttributionStandInOrNull() { return dynamic_cast<AttributionStandIn*>(A().attribution.get()); }
RealtimeDatabaseStandIn* Services::DatabaseStandInOrNull() {
    return dynamic_cast<RealtimeDatabaseStandIn*>(A().database.get());
}
ReviewStandIn* Services::ReviewStandInOrNull() { return dynamic_cast<ReviewStandIn*>(A().review.get()); }

// Read from the settings, so the tokens do not depend on which attribution implementation is in
// use.
AttributionSettings Services::AttributionTokens() {
    detail::EnsureChosen();
    return ServiceContext::Default().settings.Attribution();
}

void Services::FlushAnalytics() {
    // This lookup goes first because it makes the choice; the attribution lookup alone would find
    // nothing before one.
    if (AnalyticsStandIn* a = AnalyticsStandInOrNull()) a->Flush();
    if (AttributionStandIn* t = AttributionStandInOrNull()) t->Flush();
}

nlohmann::json Services::AnalyticsSnapshot() {
    // The three keys start out empty, so the answer has them even when real implementations are in
    // use.
    nlohmann::json out = {{"events", nlohmann::json::array()},
                          {"attribution", nlohmann::json::array()},
                          {"userProperties", nlohmann::json::object()}};
    if (AnalyticsStandIn* a = AnalyticsStandInOrNull()) {
        nlohmann::json s = a->Snapshot();
        out["events"] = std::move(s["events"]);
        out["userProperties"] = std::move(s["userProperties"]);
        if (s.contains("eventsDropped")) out["eventsDropped"] = s["eventsDropped"];
    }
    if (AttributionStandIn* t = AttributionStandInOrNull()) out["attribution"] = t->Snapshot();
    return out;
}
