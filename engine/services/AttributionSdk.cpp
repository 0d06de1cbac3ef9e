/*
 * Logs attribution events and ad-revenue reports as JSON lines on the local disk. The Track
 * methods stamp a LoggedRecord on the calling thread and queue it in an EventLogFile, whose writer
 * thread later calls Line to format it. Snapshot empties that log's list of recent lines, so a
 * line is handed out once.
 */
#include "engine/services/AttributionSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/EventLogFile.h"
#include "engine/services/ServiceContext.h"

namespace {
enum Kind { EVENT = 0, AD_REVENUE = 1 };

// Runs on the log's writer thread, so it reads nothing but the record. The ordered JSON type keeps
// insertion order, which puts the time first and the fields in the order they were pushed.
nlohmann::ordered_json Line(const LoggedRecord& r) {
    nlohmann::ordered_json j;
    j["time"] = r.time;
    j[r.kind == AD_REVENUE ? "adRevenue" : "event"] = r.name;
    for (const LoggedField& f : r.fields) j[f.name] = LoggedValueJson(f.value);
    return j;
}
}  // namespace

AttributionStandIn::AttributionStandIn(ServiceContext& c, std::string folder) : context(c) {
    if (folder.empty()) folder = Application::persistentDataPath();
    // The size limit is asked for on the writer thread through a reference, so the context must
    // outlive this log.
    lines = std::make_unique<EventLogFile>(folder + "/" + LOG_FILE, folder + "/" + ROTATED_LOG_FILE,
                                           [&c] { return c.settings.AnalyticsLogMaxBytes(); }, Line);
}

// Defaulted here because the header only forward-declares EventLogFile, and unique_ptr needs the
// full type to delete it.
AttributionStandIn::~AttributionStandIn() = default;

double AttributionStandIn::Clock() {
    // As the analytics stand-in: the main thread's game clock, else as this frame's tick saw it.
    return context.IsMainThread() ? Time::timeAsDouble : context.gameTime.load(std::memory_order_relaxed);
}

void AttributionStandIn::TrackEvent(const AttributionEvent& event) {
    LoggedRecord r;
    r.time = Clock();
    r.kind = EVENT;
    r.name = event.token;
    lines->Append(std::move(r));
}

void AttributionStandIn::TrackAdRevenue(const AttributionAdRevenue& revenue) {
    LoggedRecord r;
    r.time = Clock();
    r.kind = AD_REVENUE;
    r.name = revenue.source;
    // A currency means nothing without an amount, so both are written or neither.
    if (revenue.revenue) {
        r.fields.push_back({"revenue", *revenue.revenue});
        r.fields.push_back({"currency", revenue.currency});
    }
    if (revenue.adRevenueNetwork) r.fields.push_back({"network", *revenue.adRevenueNetwork});
    if (revenue.adRevenueUnit) r.fields.push_back({"unit", *revenue.adRevenueUnit});
    if (revenue.adRevenuePlacement) r.fields.push_back({"placement", *revenue.adRevenuePlacement});
    lines->Append(std::move(r));
}

void AttributionStandIn::Flush() { lines->Flush(); }

nlohmann::json AttributionStandIn::Snapshot() {
    nlohmann::json out = nlohmann::json::array();
    for (auto& l : lines->TakeRecent()) out.push_back(SnapshotLine(l));
    return out;
}
