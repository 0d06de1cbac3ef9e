#pragma once
// The one place where the game asks for a full-screen advert: the interstitial pacing, the ad break
// before an interstitial, the counters in the record, the reports of each step, and the panels that
// explain a rewarded advert that could not be shown. Provides IAds while it lives.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/IAds.h"

class PopupAdbreak;
class PopupNoRewardManager;

namespace MossgroveGames {

class AdManagerIronsource : public ComponentT<AdManagerIronsource>, public IAds {
public:
    static inline AdManagerIronsource* Instance = nullptr;
    static inline bool isFirstTimeUser = false;  // the very first run of the game on this device
    static constexpr const char* FIRST_TIME_USER_KEY = "firstTimeUser";
    static constexpr float REWARD_USER_CAPPING_INTER_TIME_RATIO = 1.5f;
    static constexpr float TUTORIAL_NO_ADS_SECONDS = 90;  // no interstitial on level 0 before this
    static constexpr float AD_BREAK_SECONDS = 0.2f;

    bool showAds = true;
    bool showDebug = true;
    // Placement of ShowAds(id) by id; "default" beyond the list. Its reward actions are the
    // scene's (IRewardActions).
    std::vector<std::string> rewardPlacementNames;
    PopupAdbreak* popupAdbreak = nullptr;
    PopupNoRewardManager* popupNoRewardManager = nullptr;
    float lastShowIntertistial = 0;  // game clock of the last interstitial that started
    float interCappingTime = 0;      // the capping interval chosen at the last request

    AdManagerIronsource();

    void ShowIntertistial(std::function<void()> onWatchAdsComplete, const std::string& placementName) override;
    bool ShowRewardedAds(std::function<void()> onWatchAdsFinished, const std::string& placementName) override;
    void ShowAds(int id) override;
    void TestNoReward();   // the no-internet panel
    void TestNoReward1();  // the no-ads panel

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowInterstitialNow(std::function<void()> completion, const std::string& placementName);
    void HideAdbreak();
    Provide<IAds> provide{this};
};

}  // namespace MossgroveGames

using MossgroveGames::AdManagerIronsource;
