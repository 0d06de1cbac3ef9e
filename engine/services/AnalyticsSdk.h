#pragma once
// The analytics platform: the check (and fix) of what it needs on this device, whose answer gates
// every analytics event of the run; named events with typed parameters; user properties.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/LoggedValue.h"
#include "engine/services/Task.h"

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);  // "Available", "UnavailableMissing", ...
// The settings' spelling ("available", "missing", ...); unknown text is UnavailableOther.
DependencyStatus DependencyStatusFromSetting(const std::string& text);

// One parameter of an event: a 64-bit integer, a double or a text, as the platform takes them.
struct AnalyticsParameter {
    std::string name;
    LoggedValue value;

    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

class IAnalyticsPlatform {
public:
    virtual ~IAnalyticsPlatform() = default;
    // Completes with the status, on whatever thread the platform uses.
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;

    // Any thread. Return at once: the platform sends later. Parameters keep their order.
    virtual void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) = 0;
    void LogEvent(const std::string& name) { LogEvent(name, {}); }
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class EventLogFile;
class SdkThread;

// A log line as drive mode shows it (its snapshot objects keep no member order): the same members,
// with "params" as [name, value] pairs in order.
nlohmann::json SnapshotLine(const nlohmann::ordered_json& line);
class ServiceContext;

// Answers the check from the settings' analytics.dependencies ("available" unless set otherwise).
// Events go to analytics.jsonl in the data folder, one JSON line each with the game-clock time,
//   {"time":12.5,"event":"level_passed","params":{"level":3,"time_spent":41.25}}
// (analytics.1.jsonl holds the lines before the last rotation, at analytics.logMaxBytes); user
// properties to analytics_properties.json, an object kept across runs.
class AnalyticsStandIn : public IAnalyticsPlatform {
public:
    static constexpr const char* LOG_FILE = "analytics.jsonl";
    static constexpr const char* ROTATED_LOG_FILE = "analytics.1.jsonl";
    static constexpr const char* PROPERTIES_FILE = "analytics_properties.json";

    // `dataFolder` empty: Application::persistentDataPath() now.
    explicit AnalyticsStandIn(ServiceContext& context, std::string dataFolder = {});
    ~AnalyticsStandIn() override;  // what was logged is written first

    using IAnalyticsPlatform::LogEvent;
    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    void Flush();  // the files hold everything logged before the call
    // Drive mode's view: {"events":[...written since the last call, as SnapshotLine...],
    // "userProperties":{...now...}}.
    nlohmann::json Snapshot();
    EventLogFile& log() { return *events; }

private:
    void WriteProperties();  // writer side of SetUserProperty
    double Clock();          // game-clock seconds, from any thread

    ServiceContext& context;
    std::string dataFolder;
    std::unique_ptr<EventLogFile> events;
    std::mutex propertiesLock;
    std::unique_ptr<nlohmann::ordered_json> properties;  // name -> text, in order of first set
    bool propertiesDirty = false;
    std::unique_ptr<SdkThread> propertiesWriter;
};
