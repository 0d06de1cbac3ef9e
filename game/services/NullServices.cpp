// What the game does while no provider of a service exists.
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "game/services/Services.h"

namespace {
class NullAds final : public IAds {
public:
    void ShowIntertistial(std::function<void()> onWatchAdsComplete, const std::string&) override {
        // Runs inside this call, before it returns, so the caller's state must be ready
        // beforehand. The test matters because calling an empty std::function throws
        // std::bad_function_call.
        if (onWatchAdsComplete) onWatchAdsComplete();
    }
    bool ShowRewardedAds(std::function<void()>, const std::string& placementName) override {
        Debug::Log("ShowRewardedAds: no advert service available, " + placementName + " pays nothing");
        // The callback is dropped unrun, since no reward was earned; false is the caller's only
        // sign of that.
        return false;
    }
    void ShowAds(int id) override {
        Debug::LogWarning("ShowAds: no advert service available, reward action " + std::to_string(id) +
                          " does not run");
    }
};

class NullRewardActions final : public IRewardActions {
public:
    // Every id ends here, 0 and 1 included, and the caller gets no failure back, only the log
    // line.
    void Run(int id) override {
        Debug::LogWarning("RunRewardAction: no reward action " + std::to_string(id) + " is bound in the scene");
    }
};

class NullBanners final : public IBanners {
public:
    void SetBannerVisible(bool) override {}
    void SetMrecVisible(bool, MrecPosition) override {}
    void SetCustomBannerVisible(bool) override {}
    void SetNetworkMrecVisible(bool) override {}
};

class NullCollapsibleBanner final : public ICollapsibleBanner {
public:
    void SetBannerVisible(bool) override {}
    bool IsAdsAvailable() override { return false; }
    void GenerateNewUUID() override {}
    // Raises neither onCollapsibleAdsLoaded nor onCollapsibleAdsFailed, so code must not wait for
    // an answer to this request.
    void LoadAds() override {}
};

class NullMrecAd final : public IMrecAd {
public:
    bool HasView() override { return false; }
    void SetMRECVisible(bool) override {}
    void SetMRECPosition(MrecPosition) override {}
};

// One template covers both app-open interfaces, which add nothing to IAppOpenAd but their own
// Null().
template <class I>
class NullAppOpen final : public I {
public:
    bool IsAdsAvailable() override { return false; }
    bool IsShowingAds() override { return false; }
    // A refusal drops onComplete and does not raise onShowFailed, which is kept for adverts first
    // answered with true.
    bool ShowAds(std::function<void()>) override { return false; }
};

class NullRemoteConfig final : public IRemoteConfig {
public:
    const RemoteConfigValues& Values() const override { return defaults; }

private:
    // Values() returns a reference to this member, so it has to live as long as the service
    // object; nothing writes to it after construction.
    RemoteConfigValues defaults;
};

class NullAnalytics final : public IAnalytics {
public:
    void LogLevelStart(int, bool) override {}
    void LogLevelPassed(int, float) override {}
    void LogLevelFailed(int, float) override {}
    void OnStartLevel() override {}
    void OnPassLevel() override {}
    void OnFailLevel() override {}
    void SetUserLastLevel(int) override {}
    void SetUserLevelMax(int) override {}
    void LogWillShowInterstitial(bool, const std::string&, bool) override {}
    void LogWillShowRewarded(bool, const std::string&, bool) override {}
    void SetUserLastPlacement(const std::string&) override {}
    void LogAdsIntertistialRecorded(const std::string&, const std::string&) override {}
    void SetUserTotalInterstitialAds(int) override {}
    void LogAdsRewardedRecorded(const std::string&, const std::string&) override {}
    void SetUserTotalRewardedAds(int) override {}
    void LogAdsBannerRecorded(const std::string&, const std::string&) override {}
    void LogAdsAppOpenRecorded(const std::string&, const std::string&) override {}
    void LogAdsCollapsibleBannerRecorded(const std::string&, const std::string&) override {}
    void LogCollapsibleBannerImpression() override {}
    void OnAdRevenuePaidEventAdmob(int64_t, const std::string&) override {}
};

class NullTracker final : public ITracker {
public:
    void LogLevelStart(int) override {}
    void LogLevelWin(int) override {}
    void LogLevelLose(int) override {}
    void LogEvent(FathomlineEvent) override {}
};

class NullReview final : public IReview {
public:
    void StartPrepareReview() override {}
    void ShowReview() override {}
};
}  // namespace

IAds& IAds::Null() {
    // A function-local static is initialised once even when threads race to the first call.
    // Callers get a reference and must not delete it.
    static NullAds n;
    return n;
}
IRewardActions& IRewardActions::Null() {
    static NullRewardActions n;
    return n;
}
IBanners& IBanners::Null() {
    static NullBanners n;
    return n;
}
IRemoteConfig& IRemoteConfig::Null() {
    static NullRemoteConfig n;
    return n;
}
IAnalytics& IAnalytics::Null() {
    static NullAnalytics n;
    return n;
}
ITracker& ITracker::Null() {
    static NullTracker n;
    return n;
}
IReview& IReview::Null() {
    static NullReview n;
    return n;
}
ICollapsibleBanner& ICollapsibleBanner::Null() {
    static NullCollapsibleBanner n;
    return n;
}
IMrecAd& IMrecAd::Null() {
    static NullMrecAd n;
    return n;
}
IAdmobAppOpen& IAdmobAppOpen::Null() {
    // Each instantiation is a class of its own, so the two networks never share an object.
    static NullAppOpen<IAdmobAppOpen> n;
    return n;
}
IYandexAppOpen& IYandexAppOpen::Null() {
    static NullAppOpen<IYandexAppOpen> n;
    return n;
}
