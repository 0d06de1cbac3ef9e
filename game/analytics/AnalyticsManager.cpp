/*
 * Builds the named analytics events and user properties and sends them through two private gates,
 * Log and SetProperty, which drop everything until FirebaseManager::isReady is true. Attribution
 * calls go around those gates to AdjustLog, and LogCollapsibleBannerImpression goes straight to
 * the service. Awake also hooks the game's screen and button events, so these are logged without
 * their senders knowing this class.
 */
#include "game/analytics/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/Services.h"
#include "game/analytics/AdjustLog.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/GameEvents.h"

// Registers the listeners unless this object belongs to a duplicate holder. With no Instance yet,
// or no holder above it, it registers as usual, so the first copy works even if it wakes before
// its holder.
void AnalyticsManager::Awake() {
    // A copy under a holder that is destroying itself (a second FirebaseManager) stays silent.
    FirebaseManager* holder = gameObject->GetComponentInParent<FirebaseManager>();
    if (FirebaseManager::Instance && holder && holder != FirebaseManager::Instance) {
        // The member provided this object from construction, so the duplicate has to withdraw it
        // here; returning before the listeners are added keeps screens and clicks from being
        // logged twice.
        provide.Clear();
        return;
    }
    // The scene name is looked up when the event fires, not when the listener is added, so it
    // follows scene changes.
    GameEvents::screenShown.AddListener(this, [this](const std::string& name) { LogUIAppear(ActiveSceneName(), name); });
    GameEvents::buttonClicked.AddListener(this,
                                          [this](const std::string& name) { LogButtonClick(ActiveSceneName(), name); });
}

std::string AnalyticsManager::ActiveSceneName() { return SceneManager::GetActiveScene().name; }

// Takes the parameters by value so that the list built by each caller can be moved on to the
// service.
void AnalyticsManager::Log(const std::string& event, std::vector<AnalyticsParameter> parameters) {
    if (!FirebaseManager::isReady) return;  // dropped: the platform has not passed its check (yet)
    Services::Analytics().LogEvent(event, std::move(parameters));
}

void AnalyticsManager::SetProperty(const std::string& name, const std::string& value) {
    // A property set too early is lost, not kept for later; it needs another call once the
    // platform is ready.
    if (!FirebaseManager::isReady) return;
    Services::Analytics().SetUserProperty(name, value);
}

void AnalyticsManager::LogLevelStart(int level, bool restart) {
    // The level is widened to a 64-bit integer and the flag is sent as text: level 3 restarted
    // gives level 3 and restart "True".
    Log("level_start", {{"level", int64_t{level}}, {"restart", TrueFalse(restart)}});
}

void AnalyticsManager::LogLevelPassed(int level, float timeSpent) {
    Log("level_passed", {{"level", int64_t{level}}, {"time_spent", double{timeSpent}}});
}

void AnalyticsManager::LogLevelFailed(int level, float timeSpent) {
    Log("level_failed", {{"level", int64_t{level}}, {"time_spent", double{timeSpent}}});
}

void AnalyticsManager::LogWillShowInterstitial(bool internetAvailable, const std::string& placement, bool hasAds) {
    // Sent whatever the flags say: a placement with no advert ready is still reported, with
    // has_ads "False".
    Log("will_show_interstitial",
        {{"internet_available", TrueFalse(internetAvailable)}, {"placement", placement}, {"has_ads", TrueFalse(hasAds)}});
}

void AnalyticsManager::LogWillShowRewarded(bool internetAvailable, const std::string& placement, bool hasAds) {
    Log("will_show_rewarded",
        {{"internet_available", TrueFalse(internetAvailable)}, {"placement", placement}, {"has_ads", TrueFalse(hasAds)}});
}

void AnalyticsManager::LogUIAppear(const std::string& screenName, const std::string& name) {
    Log("ui_appear", {{"screen_name", screenName}, {"name", name}});
}

void AnalyticsManager::LogButtonClick(const std::string& screenName, const std::string& buttonName) {
    Log("button_click", {{"screen_name", screenName}, {"name", buttonName}});
}

void AnalyticsManager::LogAdsAppOpenRecorded(const std::string& adPlatform, const std::string& placement) {
    Log("aoa_show_success", {{"ad_platform", adPlatform}, {"placement", placement}});
}

void AnalyticsManager::LogAdsBannerRecorded(const std::string& adPlatform, const std::string& placement) {
    Log("banner_show_success", {{"ad_platform", adPlatform}, {"placement", placement}});
}

void AnalyticsManager::LogAdsCollapsibleBannerRecorded(const std::string& adPlatform, const std::string& placement) {
    // Shares its event name with LogCollapsibleBannerImpression but passes the readiness gate;
    // reporting one impression through both would count it twice.
    Log("collap_banner_show_success", {{"ad_platform", adPlatform}, {"placement", placement}});
}

void AnalyticsManager::LogAdsIntertistialRecorded(const std::string& adPlatform, const std::string& placement) {
    Log("inter_show_success", {{"ad_platform", adPlatform}, {"placement", placement}});
}

void AnalyticsManager::LogAdsRewardedRecorded(const std::string& adPlatform, const std::string& placement) {
    Log("rewarded_show_success", {{"ad_platform", adPlatform}, {"placement", placement}});
}

// Properties are sent as text, so 12 becomes "12". No earlier maximum is compared here: the caller
// must pass the highest level itself.
void AnalyticsManager::SetUserLevelMax(int level) { SetProperty("level_max", std::to_string(level)); }
void AnalyticsManager::SetUserLastLevel(int level) { SetProperty("last_level", std::to_string(level)); }
void AnalyticsManager::SetUserLastPlacement(const std::string& placement) { SetProperty("last_placement", placement); }
void AnalyticsManager::SetUserTotalInterstitialAds(int total) {
    SetProperty("total_interstitial_ads", std::to_string(total));
}
void AnalyticsManager::SetUserTotalRewardedAds(int total) { SetProperty("total_rewarded_ads", std::to_string(total)); }

// Separate from LogLevelStart: neither calls the other, so a level start that needs both reports
// takes two calls.
void AnalyticsManager::OnStartLevel() { AdjustLog::OnStartLevel(); }
void AnalyticsManager::OnPassLevel() { AdjustLog::OnPassLevel(); }
void AnalyticsManager::OnFailLevel() { AdjustLog::OnFailLevel(); }

void AnalyticsManager::LogCollapsibleBannerImpression() {
    // Sent as the second network reports it, before readiness too.
    Services::Analytics().LogEvent("collap_banner_show_success", {{"ad_platform", "admob"}, {"placement", "default"}});
}

void AnalyticsManager::OnAdRevenuePaidEventAdmob(int64_t valueMicros, const std::string& currencyCode) {
    // The amount stays in micros here; AdjustLog does the division.
    AdjustLog::OnAdRevenuePaidEventAdmob({valueMicros, currencyCode});
}
