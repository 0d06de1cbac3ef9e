#pragma once
// Seams from level selection to the advert and banner flows. Each provider sets its pointer while
// it exists. Without a rewarded service no advert can be shown, so a locked level stays locked;
// without a banner flow the banner calls do nothing.
#include <functional>
#include <string>

class IRewardedAdService {
public:
    virtual ~IRewardedAdService() = default;
    // onRewarded runs only when the reward is earned.
    virtual void ShowRewardedAds(std::function<void()> onRewarded, const std::string& placement) = 0;
};

enum class MrecPosition { Bottom, Top };

class ILevelSelectBanners {
public:
    virtual ~ILevelSelectBanners() = default;
    virtual void SetMrecVisible(bool visible, MrecPosition position) = 0;
    virtual void SetCustomBannerVisible(bool visible) = 0;
};

struct ProgressionLinks {
    static inline IRewardedAdService* rewarded = nullptr;
    static inline ILevelSelectBanners* banners = nullptr;
    static void ResetAll() { rewarded = nullptr; banners = nullptr; }
};
