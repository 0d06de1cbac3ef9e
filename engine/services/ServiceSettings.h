#pragma once
// The settings of every stand-in: the file "services.json" in the data folder, changed at run
// time through Apply (drive mode's `services` command). docs/services.md describes each key.
//
// The document always has the full shape of Defaults(); a file or a change may give any part of
// it. A key Defaults() does not have, a value of the wrong type or out of range is refused with a
// message and changes nothing. Thread-safe: SDK threads read it while the main thread changes it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/AdTypes.h"
#include "engine/services/SdkThread.h"

struct AdNetworkSettings {
    std::string name;       // shown on its test adverts and reported as the serving network
    double initDelay = 1;   // seconds from Init to the initialisation event
    bool initFails = false; // initialisation never completes (the newer interface reports a failure)
};

struct AdFormatSettings {
    double fill = 1;      // 0..1: share of loads that get an ad
    double latency = 1;   // seconds from a load request to its result
    int failLoads = 0;    // the next this-many loads fail with an error
    int failShows = 0;    // the next this-many shows fail
    double revenue = 0;   // USD per impression
    double countdown = 5; // rewarded: seconds on screen before the reward is earned
};

struct RemoteConfigSettings {
    std::string url;       // "" = remote_config.json in the data folder (if there is one)
    double timeout = 10;   // seconds for one fetch from a URL
    int failFetches = 0;   // the next this-many fetches fault
};

// Analytics, attribution, the realtime database and the review service.
struct AttributionSettings {
    std::string levelStartToken = "kb71mz";  // the attribution service's tokens of this app's level events
    std::string levelPassToken = "w8h3c6";
    std::string levelFailToken = "p9e55e";
};

struct DatabaseSettings {
    static constexpr const char* TOKEN_ENV = "FLAGTRAIL_DATABASE_TOKEN";  // used when accessToken is ""
    std::string url;          // "" = the embedded store tracker.db; else the REST endpoint's base URL
    std::string accessToken;  // sent as the "auth" query parameter; never logged or shown
    double timeout = 10;      // seconds for one write over REST
};

struct ReviewSettings {
    std::string dialog = "window";  // "window": the dialog when the game has a window; "always"; "never"
    double requestDelay = 0;        // seconds (service clock) before a review request answers
    double launchDelay = 0;         // seconds before a launch without a dialog answers
    std::string requestError;       // "" or the error code a request answers with
    std::string launchError;
};

// The second network's consent service.
struct ConsentSettings {
    std::string dialog = "window";  // "window": the form shows when the game has a window; "always"; "never"
    double requestDelay = 0;        // seconds (service clock) before a consent information update answers
    std::string updateError;        // "" or the error text the update answers with
    std::string formError;          // "" or the error text a required form answers with
};

class ServiceSettings {
public:
    static constexpr const char* FILE_NAME = "services.json";

    ServiceSettings();
    ~ServiceSettings();
    ServiceSettings(const ServiceSettings&) = delete;
    ServiceSettings& operator=(const ServiceSettings&) = delete;

    static nlohmann::json Defaults();

    // A missing file keeps the defaults (true). A bad file is logged, keeps the defaults, false.
    bool LoadFile(const std::string& path);
    // Merges `changes` (an object shaped like the file, any part of it). On a refusal nothing
    // changes and `error` says why.
    bool Apply(const nlohmann::json& changes, std::string* error = nullptr);
    void Reset();  // back to Defaults()
    nlohmann::json ToJson() const;  // database.accessToken, when set, reads SECRET_SET
    uint64_t revision() const;  // counts changes

    bool reachable() const;
    SdkDelivery delivery() const;
    uint32_t seed() const;
    AdNetworkSettings Network(std::string_view network) const;
    AdFormatSettings Format(std::string_view network, AdFormat format) const;
    RemoteConfigSettings RemoteConfig() const;
    std::string AnalyticsDependencies() const;  // analytics.dependencies: "available", "missing", ...

    // Analytics, attribution, the realtime database and the review service.
    static constexpr const char* SECRET_SET = "(set)";  // ToJson's stand-in for a secret
    uint64_t AnalyticsLogMaxBytes() const;  // analytics.logMaxBytes: the event logs rotate past it
    AttributionSettings Attribution() const;
    DatabaseSettings Database() const;
    bool ConsumeDatabaseWriteFailure();  // database.failWrites
    ReviewSettings Review() const;
    ConsentSettings Consent() const;

    // Takes one from a failure count (failLoads, failShows, failFetches): true when it was > 0.
    bool ConsumeFailure(std::string_view network, AdFormat format, const char* key);
    bool ConsumeFetchFailure();

private:
    mutable std::mutex lock;
    std::unique_ptr<nlohmann::json> doc;
    uint64_t changes = 0;
};
