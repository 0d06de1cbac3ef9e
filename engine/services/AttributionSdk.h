#pragma once
// The attribution service: events identified by the opaque tokens it issued for this app, and
// ad-revenue reports.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

class EventLogFile;
class ServiceContext;

struct AttributionEvent {
    std::string token;  // six characters, issued by the service
};

struct AttributionAdRevenue {
    explicit AttributionAdRevenue(std::string source) : source(std::move(source)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string source;  // who measured it: "ironsource_sdk", "admob_sdk"
    std::optional<double> revenue;
    std::string currency;
    std::optional<std::string> adRevenueNetwork, adRevenueUnit, adRevenuePlacement;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    // Any thread; return at once.
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};

// Writes each one as a JSON line of attribution.jsonl in the data folder, with the game-clock time:
//   {"time":3.2,"event":"kb71mz"}
//   {"time":9.9,"adRevenue":"ironsource_sdk","revenue":0.012,"currency":"USD","network":"ironsource",
//    "unit":"interstitial","placement":"next_level"}
// (members left unset are left out), rotated into attribution.1.jsonl at analytics.logMaxBytes.
class AttributionStandIn : public IAttributionSdk {
public:
    static constexpr const char* LOG_FILE = "attribution.jsonl";
    static constexpr const char* ROTATED_LOG_FILE = "attribution.1.jsonl";

    explicit AttributionStandIn(ServiceContext& context, std::string dataFolder = {});
    ~AttributionStandIn() override;

    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AttributionAdRevenue& revenue) override;

    void Flush();
    nlohmann::json Snapshot();  // the lines written since the last call, oldest first
    EventLogFile& log() { return *lines; }

private:
    double Clock();

    ServiceContext& context;
    std::unique_ptr<EventLogFile> lines;
};
