/*
 * Keeps analytics on the local disk instead of sending it anywhere. Events are stamped with the
 * game clock and handed to an EventLogFile, which uses EventLine to shape each record. User
 * properties live in one JSON object under propertiesLock; SetUserProperty changes it and marks it
 * dirty, and a writer thread saves the whole object through WriteProperties. Flush waits for both
 * outputs, Snapshot reports both, and the destructor finishes the property writes before it closes
 * the event log.
 */
#include "engine/services/AnalyticsSdk.h"

#include <chrono>
#include <condition_variable>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/services/EventLogFile.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"

namespace {
struct Name {
    DependencyStatus status;
    const char* name;
    const char* setting;
};
// Each row ties a status to its two spellings, so a new status needs one row here to be found by
// both lookups below; without it they fall back to Other.
constexpr Name NAMES[] = {
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "permission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired", "updaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "updating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "other"},
};

// Fields keep their order because the object is an ordered one. If a name occurs twice, the later
// value replaces the earlier one at the first one's position.
nlohmann::ordered_json EventLine(const LoggedRecord& r) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const LoggedField& f : r.fields) params[f.name] = LoggedValueJson(f.value);
    return {{"time", r.time}, {"event", r.name}, {"params", std::move(params)}};
}
}  // namespace

// Plain json sorts its keys, so the parameters become an array of pairs to keep their order:
// {"level":3,"count":1} turns into [["level",3],["count",1]]. Values cross from the ordered to the
// plain type by being dumped and parsed again.
nlohmann::json SnapshotLine(const nlohmann::ordered_json& line) {
    nlohmann::json out = nlohmann::json::object();
    for (auto it = line.begin(); it != line.end(); ++it) {
        if (it.key() == "params" && it->is_object()) {
            nlohmann::json pairs = nlohmann::json::array();
            for (auto p = it->begin(); p != it->end(); ++p)
                pairs.push_back(nlohmann::json::array({p.key(), nlohmann::json::parse(p->dump())}));
            out["params"] = std::move(pairs);
        } else {
            out[it.key()] = nlohmann::json::parse(it->dump());
        }
    }
    return out;
}

const char* DependencyStatusName(DependencyStatus s) {
    for (const Name& n : NAMES)
        if (n.status == s) return n.name;
    return "UnavailableOther";
}

// The match is exact and case-sensitive, so "missing" is found while "Missing" gives
// UnavailableOther.
DependencyStatus DependencyStatusFromSetting(const std::string& text) {
    for (const Name& n : NAMES)
        if (text == n.setting) return n.status;
    return DependencyStatus::UnavailableOther;
}

// The size limit is passed as a callback that reads the settings whenever it is called, and it
// holds the context by reference, so the context must outlive this object.
AnalyticsStandIn::AnalyticsStandIn(ServiceContext& c, std::string folder)
    : context(c), dataFolder(folder.empty() ? Application::persistentDataPath() : std::move(folder)),
      properties(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {
    events = std::make_unique<EventLogFile>(
        dataFolder + "/" + LOG_FILE, dataFolder + "/" + ROTATED_LOG_FILE,
        [&c] { return c.settings.AnalyticsLogMaxBytes(); }, EventLine);
    // User properties outlive the run, as the platform keeps them for the device.
    std::ifstream in(dataFolder + "/" + PROPERTIES_FILE, std::ios::binary);
    if (in) {
        nlohmann::ordered_json kept = nlohmann::ordered_json::parse(in, nullptr, false);
        if (kept.is_object()) *properties = std::move(kept);
        else Debug::LogWarning(std::string("Analytics: ") + PROPERTIES_FILE + " is damaged; user properties start empty");
    }
    // Started last, once the kept properties are loaded, so no write can be posted before they are
    // in place.
    propertiesWriter = std::make_unique<SdkThread>("analytics-properties", nullptr);
}

AnalyticsStandIn::~AnalyticsStandIn() {
    propertiesWriter.reset();  // a write in progress ends; one still queued is done here instead
    bool dirty;
    {
        // The flag is copied and the lock released before WriteProperties runs, because that takes
        // the same non-recursive mutex itself.
        std::lock_guard g(propertiesLock);
        dirty = propertiesDirty;
    }
    if (dirty) WriteProperties();
    events.reset();  // writes every queued line
}

Task<DependencyStatus> AnalyticsStandIn::CheckAndFixDependenciesAsync() {
    context.EnsureDriven();
    TaskCompletionSource<DependencyStatus> source(context.mainThread);
    // The result is set before the task is handed out, so the caller receives one that is already
    // completed.
    source.SetResult(DependencyStatusFromSetting(context.settings.AnalyticsDependencies()));
    return source.task();  // a continuation on the main thread still waits for the next tick
}

double AnalyticsStandIn::Clock() {
    // The game clock belongs to the main thread; other threads get it as this frame's tick saw it.
    return context.IsMainThread() ? Time::timeAsDouble : context.gameTime.load(std::memory_order_relaxed);
}

void AnalyticsStandIn::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    LoggedRecord r;
    // The time is taken at the call, not when the line reaches the file.
    r.time = Clock();
    r.name = name;
    r.fields.reserve(parameters.size());
    for (AnalyticsParameter& p : parameters) r.fields.push_back({std::move(p.name), std::move(p.value)});
    events->Append(std::move(r));
}

void AnalyticsStandIn::SetUserProperty(const std::string& name, const std::string& value) {
    bool post;
    {
        std::lock_guard g(propertiesLock);
        (*properties)[name] = value;
        // Only the change from clean to dirty posts a write. Three properties set before the
        // writer runs give one post, and that single write saves all three.
        post = !propertiesDirty;
        propertiesDirty = true;
    }
    if (post) propertiesWriter->Post([this] { WriteProperties(); });
}

void AnalyticsStandIn::WriteProperties() {
    std::string text;
    {
        std::lock_guard g(propertiesLock);
        if (!propertiesDirty) return;
        // Cleared under the same lock as the dump, so a property set during the file write finds
        // the flag clear and posts another write. The disk work itself runs outside the lock and
        // doesn't hold up SetUserProperty.
        propertiesDirty = false;
        text = properties->dump(2) + "\n";
    }
    std::string error = AtomicFile::Write(dataFolder + "/" + PROPERTIES_FILE, text);
    if (!error.empty()) Debug::LogError("Analytics: user properties not saved: " + error);
}

// Called on the writer thread, it returns after the events part, since waiting there for a later
// item of the same thread would block itself.
void AnalyticsStandIn::Flush() {
    events->Flush();
    // A properties write posted before now has run once an item posted after it has.
    if (propertiesWriter->IsCurrent()) return;
    std::mutex m;
    std::condition_variable cv;
    bool ran = false;
    propertiesWriter->Post([&] {
        std::lock_guard g(m);
        ran = true;
        cv.notify_all();
    });
    std::unique_lock g(m);
    // The predicate covers an item that ran before this wait began. The wait ends after 30 seconds
    // even if the item has not run.
    cv.wait_for(g, std::chrono::seconds(30), [&] { return ran; });
}

// Taking the recent lines uses them up, so a second call reports only newer events.
// "eventsDropped" appears only when it isn't zero. The lock covers just the properties, so they
// may be slightly newer than the events.
nlohmann::json AnalyticsStandIn::Snapshot() {
    size_t dropped = 0;
    std::vector<nlohmann::ordered_json> lines = events->TakeRecent(&dropped);
    nlohmann::json out;
    out["events"] = nlohmann::json::array();
    for (auto& l : lines) out["events"].push_back(SnapshotLine(l));
    if (dropped) out["eventsDropped"] = dropped;
    std::lock_guard g(propertiesLock);
    out["userProperties"] = nlohmann::json::parse(properties->dump());
    return out;
}
