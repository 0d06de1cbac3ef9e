#pragma once
// The analytics facade: one method per analytics event or user property, and the only place that
// knows their names and parameters (the mediation impression, the collapsible banner's impression
// and the tracker's events are sent directly). Every event waits for FirebaseManager::isReady and
// is dropped, not queued, before it. Also hears the screens and button taps of the game events.
// A child of the FirebaseManager holder; provides IAnalytics.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Service.h"
#include "game/services/IAnalytics.h"

struct AnalyticsParameter;

class AnalyticsManager : public ComponentT<AnalyticsManager>, public IAnalytics {
public:
    AnalyticsManager() = default;
    AnalyticsManager(const AnalyticsManager& o) : ComponentT(o) {}  // a copy provides nothing

    void LogLevelStart(int level, bool restart) override;
    void LogLevelPassed(int level, float timeSpent) override;
    void LogLevelFailed(int level, float timeSpent) override;
    void LogWillShowInterstitial(bool internetAvailable, const std::string& placement, bool hasAds) override;
    void LogWillShowRewarded(bool internetAvailable, const std::string& placement, bool hasAds) override;
    void LogUIAppear(const std::string& screenName, const std::string& name);
    void LogButtonClick(const std::string& screenName, const std::string& buttonName);
    void LogAdsAppOpenRecorded(const std::string& adPlatform, const std::string& placement) override;
    void LogAdsBannerRecorded(const std::string& adPlatform, const std::string& placement) override;
    void LogAdsCollapsibleBannerRecorded(const std::string& adPlatform, const std::string& placement) override;
    void LogAdsIntertistialRecorded(const std::string& adPlatform, const std::string& placement) override;
    void LogAdsRewardedRecorded(const std::string& adPlatform, const std::string& placement) override;
    void SetUserLevelMax(int level) override;
    void SetUserLastLevel(int level) override;
    void SetUserLastPlacement(const std::string& placement) override;
    void SetUserTotalInterstitialAds(int total) override;
    void SetUserTotalRewardedAds(int total) override;

    // Attribution and the direct reports, whatever the readiness.
    void OnStartLevel() override;
    void OnPassLevel() override;
    void OnFailLevel() override;
    void LogCollapsibleBannerImpression() override;
    void OnAdRevenuePaidEventAdmob(int64_t valueMicros, const std::string& currencyCode) override;

    // The name of the engine scene that is active now ("screen_name").
    static std::string ActiveSceneName();
    static const char* TrueFalse(bool b) { return b ? "True" : "False"; }

protected:
    void Awake() override;

private:
    static void Log(const std::string& event, std::vector<AnalyticsParameter> parameters);
    static void SetProperty(const std::string& name, const std::string& value);
    Provide<IAnalytics> provide{this};
};
