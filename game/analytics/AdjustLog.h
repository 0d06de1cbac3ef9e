#pragma once
// The attribution service's reports: the level events, identified by the tokens the service issued
// for this app, and the ad-revenue reports of the mediation network and the second network. Not
// gated by analytics' readiness. Any thread.
#include <cstdint>
#include <string>

struct ImpressionData;

// A paid value as the second network reports it.
struct AdmobPaidValue {
    int64_t valueMicros = 0;   // the amount in millionths of the currency
    std::string currencyCode;  // "USD", "EUR", ...
};

class AdjustLog {
public:
    static constexpr const char* AdjustAdRevenueSourceAdMob = "admob_sdk";
    static constexpr const char* AdjustAdRevenueSourceIronSource = "ironsource_sdk";
    // The tokens this app was issued. They are configuration: services.json's attribution section
    // (levelStartToken, levelPassToken, levelFailToken) holds the ones in use, these by default.
    static constexpr const char* LevelStartToken = "kb71mz";
    static constexpr const char* LevelPassToken = "w8h3c6";
    static constexpr const char* LevelFailToken = "p9e55e";

    static void OnStartLevel();
    static void OnPassLevel();
    static void OnFailLevel();
    static void OnAdRevenuePaidEventIron(const ImpressionData& impression);
    static void OnAdRevenuePaidEventAdmob(const AdmobPaidValue& value);
};
