#pragma once
// The mediation network's SDK as the game's adapters use it: initialise (the classic call and the
// newer ad-unit interface), interstitials and rewarded videos (load, ask, show), banner and MREC
// objects, and the events they listen to. Every event is raised on the SDK's thread: adapters
// bring what touches game state to the main thread themselves.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdTypes.h"
#include "engine/services/SdkEvent.h"

// The ad unit names of the classic Init; any other entry is an ad unit id, recorded as given.
namespace MediationAdUnits {
constexpr const char* REWARDED_VIDEO = "rewarded_video";
constexpr const char* INTERSTITIAL = "interstitial";
constexpr const char* BANNER = "banner";  // banners and MRECs
}  // namespace MediationAdUnits

// Interstitial and rewarded video events.
struct FullscreenAdEvents {
    SdkEvent<AdInfo> loaded;               // ready (interstitial) / available (rewarded)
    SdkEvent<AdError> loadFailed;
    SdkEvent<AdInfo> opened;
    SdkEvent<AdError, AdInfo> showFailed;
    SdkEvent<AdInfo> clicked;
    SdkEvent<AdInfo> rewarded;             // rewarded video only: watched long enough to pay
    SdkEvent<AdInfo> closed;
};

struct BannerAdEvents {
    SdkEvent<AdInfo> loaded;
    SdkEvent<AdError> loadFailed;
    SdkEvent<AdInfo> displayed;            // on screen with a new ad, after Show or a load while shown
    SdkEvent<AdError, AdInfo> displayFailed;
    SdkEvent<AdInfo> clicked;
};

struct BannerAdRequest {
    std::string adUnitId;   // "" for the classic banner
    BannerSize size = BannerSize::Standard();  // MediumRectangle() makes an MREC
    BannerPosition position = BannerPosition::Bottom;
    std::string placement;
};

// A banner or MREC. Destroying it removes it from the screen; its events stop.
class IBannerAd {
public:
    virtual ~IBannerAd() = default;
    virtual void Load() = 0;   // a new ad; one on screen stays until the new one arrives
    virtual void Show() = 0;   // on screen while it has an ad (also an ad that loads later)
    virtual void Hide() = 0;
    virtual bool IsLoaded() const = 0;
    virtual const BannerAdRequest& request() const = 0;
    virtual BannerAdEvents& events() = 0;
};

class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    // Start-up
    virtual void ValidateIntegration() = 0;                    // logs what the SDK was set up with
    virtual void SetManualLoadRewardedVideo(bool manual) = 0;  // before Init; false: it loads by itself
    // The classic start: `adUnits` from MediationAdUnits, plus ad unit ids. Raises
    // initializationCompleted once (never, when initialisation fails).
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    // The newer ad-unit interface; each call answers adUnitInitSucceeded or adUnitInitFailed.
    virtual void InitAdUnits(const std::string& appKey, const std::string& userId,
                             const std::vector<AdFormat>& formats) = 0;
    virtual bool IsInitialised() const = 0;

    // Interstitial
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement = {}) = 0;  // main thread

    // Rewarded video
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement = {}) = 0;  // main thread

    // Banners and MRECs (sizes in dp)
    virtual std::unique_ptr<IBannerAd> CreateBannerAd(const BannerAdRequest& request) = 0;
    virtual int ScreenWidthDp() const = 0;
    virtual int MaximalAdaptiveHeight(int widthDp) const = 0;

    SdkEvent<> initializationCompleted;
    SdkEvent<> adUnitInitSucceeded;
    SdkEvent<AdError> adUnitInitFailed;
    SdkEvent<ImpressionData> impressionDataReady;  // every impression, with its revenue
    FullscreenAdEvents interstitial;
    FullscreenAdEvents rewarded;
};
