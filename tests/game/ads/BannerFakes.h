#pragma once
// Scoped fakes of the remote values and the second and third networks' adverts, for the banner
// flow and the app-open flows: each notes what reached it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/core/Service.h"
#include "game/services/IAnalytics.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/ISecondNetworkAds.h"

namespace bannertest {

struct FakeRemote : IRemoteConfig {
    RemoteConfigValues values;
    Provide<IRemoteConfig> provide{this};
    const RemoteConfigValues& Values() const override { return values; }
};

struct FakeCollapsible : ICollapsibleBanner {
    bool visible = false;
    bool available = false;
    int uuid = 0;                   // request ids handed out
    std::vector<int> loadedWithId;  // the id each load carried
    std::vector<double> loadedAt;   // game clock of each load
    Provide<ICollapsibleBanner> provide{this};
    void SetBannerVisible(bool v) override { visible = v; }
    bool IsAdsAvailable() override { return available; }
    void GenerateNewUUID() override { ++uuid; }
    void LoadAds() override {
        loadedWithId.push_back(uuid);
        loadedAt.push_back(Time::timeAsDouble);
    }
};

struct FakeMrec : IMrecAd {
    bool view = true;
    bool visible = false;
    MrecPosition position = MrecPosition::Top;
    Provide<IMrecAd> provide{this};
    bool HasView() override { return view; }
    void SetMRECVisible(bool v) override { visible = v; }
    void SetMRECPosition(MrecPosition p) override { position = p; }
};

// An app-open advert: `available` as the test sets it; a show keeps the completion until Dismiss.
template <class I>
struct FakeAppOpen : I {
    bool available = false;
    bool showing = false;
    bool refuseShow = false;  // the network cannot show it after all
    bool failAfterShow = false;  // it answers yes, then reports that the show failed
    int shows = 0;
    std::function<void()> completion;
    Provide<I> provide{this};
    bool IsAdsAvailable() override { return available; }
    bool IsShowingAds() override { return showing; }
    bool ShowAds(std::function<void()> onComplete) override {
        if (!available || refuseShow) return false;
        ++shows;
        showing = true;
        completion = std::move(onComplete);
        return true;
    }
    void FailShow() {
        showing = false;
        completion = nullptr;  // never run: the failure tells the caller instead
        IAppOpenAd::onShowFailed.Invoke();
    }
    void Dismiss() {
        showing = false;
        auto c = std::move(completion);
        completion = nullptr;
        if (c) c();
    }
};
using FakeAdmobAppOpen = FakeAppOpen<IAdmobAppOpen>;
using FakeYandexAppOpen = FakeAppOpen<IYandexAppOpen>;

// Only the app-open reports matter here.
struct AppOpenAnalytics : IAnalytics {
    std::vector<std::string> appOpen;  // "network placement"
    Provide<IAnalytics> provide{this};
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
    void LogAdsAppOpenRecorded(const std::string& n, const std::string& p) override { appOpen.push_back(n + " " + p); }
    void LogAdsCollapsibleBannerRecorded(const std::string&, const std::string&) override {}
    void LogCollapsibleBannerImpression() override {}
    void OnAdRevenuePaidEventAdmob(int64_t, const std::string&) override {}
    void LogAdsBannerRecorded(const std::string&, const std::string&) override {}
};

}  // namespace bannertest
