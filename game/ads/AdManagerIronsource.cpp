/*
 * Decides whether an advert may be shown, asks the ironSource adapters to show it, and records the
 * outcome. An interstitial request passes a chain of checks, raises the ad break popup, and
 * reaches the adapter only after a short delay; a rewarded request goes to the adapter at once.
 * Both paths share lastShowIntertistial, so a rewarded advert also pushes back the next
 * interstitial. Counters go into the user record when one is loaded, and are saved before the
 * analytics calls.
 */
#include "game/ads/AdManagerIronsource.h"

#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/PopupAdbreak.h"
#include "game/ads/PopupNoRewardManager.h"
#include "game/core/GameSystem.h"
#include "game/services/IAnalytics.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/IRewardActions.h"
#include "game/services/ITracker.h"

namespace MossgroveGames {
namespace {
bool InternetAvailable() {
    return Application::internetReachability() != Application::NetworkReachability::NotReachable;
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

AdManagerIronsource::AdManagerIronsource() {
    // Only the first run on a device is a first-time run, and it stays one for the whole run.
    if (isFirstTimeUser || PlayerPrefs::HasKey(FIRST_TIME_USER_KEY)) return;
    isFirstTimeUser = true;
    // Only the presence of the key is tested, so the stored 0 has no meaning here.
    PlayerPrefs::SetInt(FIRST_TIME_USER_KEY, 0);
}

void AdManagerIronsource::Awake() { Instance = this; }

void AdManagerIronsource::OnDestroy() {
    // A newer instance may already have replaced this one in Awake, and its pointer must survive
    // this destruction.
    if (Instance == this) Instance = nullptr;
}

void AdManagerIronsource::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupAdbreak);
    map.RemapInPlace(popupNoRewardManager);
}

void AdManagerIronsource::HideAdbreak() {
    if (popupAdbreak) popupAdbreak->gameObject->SetActive(false);
}

void AdManagerIronsource::ShowIntertistial(std::function<void()> onWatchAdsComplete, const std::string& placementName) {
    // The completion can outlive this component, so it holds a handle to test instead of a bare
    // this. The caller's callback runs either way; only hiding the popup depends on the manager.
    Handle<AdManagerIronsource> self(this);
    std::function<void()> completion = [onWatchAdsComplete = std::move(onWatchAdsComplete), self] {
        if (onWatchAdsComplete) onWatchAdsComplete();
        if (self) self->HideAdbreak();
    };
    // A refused request still completes, and does so before ShowIntertistial returns, so callers
    // can hang their next step on the callback. The lambda refers to the local completion and must
    // not be used once that has been moved into the delayed call.
    auto refuse = [&](const char* why) {
        if (showDebug) Debug::LogError(why);
        completion();
    };
    const RemoteConfigValues& remote = RemoteConfig();
    UserData* u = GameSystem::userdata.get();
    // Without a record the level counts as 0, so the minimum level and the tutorial wait below
    // still apply.
    int level = u ? u->level : 0;
    if (!showAds) return refuse("inter fail: show ads = false");
    if (Time::time < remote.MIN_SESSION_SECONDS_TO_SHOW_ADS) return refuse("inter fail: session time not enough");
    if (remote.MIN_LEVEL_TO_SHOW_ADS > static_cast<float>(level)) return refuse("inter fail: level < min level");
    if (level == 0 && Time::time < TUTORIAL_NO_ADS_SECONDS)
        return refuse("inter fail: show ads too soon, dont show after tutorial");
    // Stored before the comparison, so the field also shows the interval used for a request that
    // is then refused.
    interCappingTime = isFirstTimeUser ? remote.FIRST_TIME_USER_INTERTISTIAL_INTERVAL : remote.TIME_BETWEEN_ADS;
    // With an interval of 60 and a last advert at 100, a request at 159 is refused and one at 160
    // passes. The last time starts at 0, so the first interstitial waits a full interval of game
    // clock too.
    if (Time::time - lastShowIntertistial < interCappingTime) return refuse("inter fail: time < inter capping");

    IronsourceIntertistial* inter = IronsourceManager::intertistial();
    IAnalytics& analytics = Service<IAnalytics>::Get();
    analytics.LogWillShowInterstitial(InternetAvailable(), placementName, inter && inter->IsAdsAvailable());
    analytics.SetUserLastPlacement(placementName);
    if (popupAdbreak) popupAdbreak->gameObject->SetActive(true);
    // The lambda is mutable because it moves the completion out when it fires. The placement name
    // is captured by value, since the caller's reference may be gone by then.
    Tween::DelayedCall(
        AD_BREAK_SECONDS,
        [self, completion = std::move(completion), placementName]() mutable {
            if (self) self->ShowInterstitialNow(std::move(completion), placementName);
            else completion();  // the manager went: the caller still goes on
        },
        true);
}

void AdManagerIronsource::ShowInterstitialNow(std::function<void()> completion, const std::string& placementName) {
    IronsourceIntertistial* inter = IronsourceManager::intertistial();
    bool shown = false;
    if (inter) shown = inter->ShowAds(completion, placementName);
    else completion();  // no adapter: nothing to show, the completion runs as the adapter's would
    // The clock moves only when the adapter reports success, so a failed attempt does not use up
    // the interval.
    if (shown) lastShowIntertistial = Time::time;
    if (showDebug) Debug::LogError(std::string("show inter, success = ") + TrueFalse(shown));
    if (shown) {
        UserData* u = GameSystem::userdata.get();
        int total = 0;
        if (u) {
            // The count is raised first so that the save and the analytics total agree; with no
            // record, 0 is reported.
            total = ++u->totalIntertistial;
            GameSystem::SaveUserDataToLocal();
        }
        Service<IAnalytics>::Get().LogAdsIntertistialRecorded("ironsource", placementName);
        Service<IAnalytics>::Get().SetUserTotalInterstitialAds(total);
        Service<ITracker>::Get().LogEvent(FathomlineEvent::inter_success);
    } else {
        Service<ITracker>::Get().LogEvent(FathomlineEvent::inter_fail);
    }
}

bool AdManagerIronsource::ShowRewardedAds(std::function<void()> onWatchAdsFinished, const std::string& placementName) {
    if (!showAds) {
        if (showDebug) Debug::LogError("reward fail: show ads = false");
        // With adverts switched off the reward is granted immediately and true is returned,
        // without touching counters, reports or pacing.
        if (onWatchAdsFinished) onWatchAdsFinished();
        return true;
    }
    // Connectivity and availability are read once, before the attempt, so the panel chosen after a
    // failure matches what was logged.
    bool internet = InternetAvailable();
    IronsourceReward* rewarded = IronsourceManager::rewarded();
    bool hasAds = rewarded && rewarded->IsAdsAvailable();
    Service<IAnalytics>::Get().LogWillShowRewarded(internet, placementName, hasAds);
    // Without an adapter the callback is dropped and the result is false, unlike the interstitial
    // path, which still runs its completion. The wrapper lets callers pass an empty function.
    bool shown = rewarded && rewarded->ShowAds([onWatchAdsFinished = std::move(onWatchAdsFinished)] {
        if (onWatchAdsFinished) onWatchAdsFinished();
    });
    if (showDebug) Debug::LogError(std::string("reward show with success = ") + TrueFalse(shown));
    if (shown) {
        UserData* u = GameSystem::userdata.get();
        int total = 0;
        if (u) {
            total = ++u->totalRewarded;
            GameSystem::SaveUserDataToLocal();
        }
        Service<IAnalytics>::Get().LogAdsRewardedRecorded("ironsource", placementName);
        Service<IAnalytics>::Get().SetUserTotalRewardedAds(total);
        Service<ITracker>::Get().LogEvent(FathomlineEvent::reward_success);
        // Places the last advert half an interval in the future. With TIME_BETWEEN_ADS at 60, a
        // rewarded advert at 100 stores 130, so a returning user's next interstitial can come at
        // 190.
        lastShowIntertistial = Time::time + 0.5f * RemoteConfig().TIME_BETWEEN_ADS;
    } else {
        if (popupNoRewardManager) {
            // Being offline takes precedence over having no advert. If there was a connection and
            // an advert but showing failed, no panel appears.
            if (!internet) popupNoRewardManager->DisplayPanel(popupNoRewardManager->panelNoWifi);
            else if (!hasAds) popupNoRewardManager->DisplayPanel(popupNoRewardManager->panelNoAdsAtMoment);
        }
        Service<ITracker>::Get().LogEvent(FathomlineEvent::reward_fail);
    }
    return shown;
}

void AdManagerIronsource::ShowAds(int id) {
    // The sign is tested before the cast, which would turn a negative id into a huge index. An id
    // outside the list changes only the placement name: with three names, id 5 reports "default"
    // but still runs action 5.
    std::string placement = id >= 0 && static_cast<size_t>(id) < rewardPlacementNames.size()
                                ? rewardPlacementNames[static_cast<size_t>(id)]
                                : std::string("default");
    ShowRewardedAds([id] { Service<IRewardActions>::Get().Run(id); }, placement);
}

void AdManagerIronsource::TestNoReward() {
    if (popupNoRewardManager) popupNoRewardManager->DisplayPanel(popupNoRewardManager->panelNoWifi);
}

void AdManagerIronsource::TestNoReward1() {
    if (popupNoRewardManager) popupNoRewardManager->DisplayPanel(popupNoRewardManager->panelNoAdsAtMoment);
}

}  // namespace MossgroveGames
