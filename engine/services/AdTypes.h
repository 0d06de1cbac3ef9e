#pragma once
// What every ad network SDK of ours speaks: formats, the ad info handed with each event, errors,
// impression data with its revenue, banner sizes and positions.
#include <cstdint>
#include <string>

enum class AdFormat { Interstitial, Rewarded, Banner, Mrec, AppOpen };
const char* AdFormatKey(AdFormat f);   // "interstitial", "rewarded", "banner", "mrec", "appOpen"
const char* AdFormatTitle(AdFormat f); // "INTERSTITIAL", "REWARDED VIDEO", ... as the test adverts show it

// Codes of AdError.code. Real SDKs have their own numbers; adapters only log them.
enum AdErrorCode : int {
    AD_ERROR_NONE = 0,
    AD_ERROR_NO_FILL = 509,          // the network had no ad to give
    AD_ERROR_LOAD_FAILED = 510,      // the load failed (injected by the settings' failLoads)
    AD_ERROR_NO_INTERNET = 520,      // not reachable
    AD_ERROR_NOT_INITIALISED = 508,  // init has not completed, or the format was not initialised
    AD_ERROR_NOT_LOADED = 1022,      // show without a loaded ad
    AD_ERROR_SHOW_FAILED = 1023,     // the show failed (injected by the settings' failShows)
    AD_ERROR_ALREADY_SHOWING = 1036, // a full-screen ad of this network is on screen
};

struct AdError {
    int code = AD_ERROR_NONE;
    std::string message;
};

// Handed with every event of one ad.
struct AdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string adNetwork;     // the network that served it
    std::string adUnit;        // the format's unit name, or the ad unit id of a banner object
    std::string instanceName;  // the serving instance, e.g. "standin-interstitial"
    std::string placement;     // given at show time ("" before)
    uint64_t adId = 0;         // one per loaded ad, counting up from 1 per network
    double revenue = 0;        // what one impression of it pays, USD
};

// One impression (a full-screen ad opened, a banner displayed), as the revenue reports want it.
struct ImpressionData {
    AdFormat format = AdFormat::Interstitial;
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    std::string placement;
    std::string currency = "USD";
    double revenue = 0;  // this impression's revenue in `currency`
    uint64_t adId = 0;
};

// Banner sizes are in density-independent points (dp), as the SDKs take them. The stand-in's
// screen is 360 dp wide whatever the window, like a common phone in portrait.
struct BannerSize {
    int width = 320;
    int height = 50;
    static BannerSize Standard() { return {320, 50}; }
    static BannerSize MediumRectangle() { return {300, 250}; }
    static BannerSize Custom(int w, int h) { return {w, h}; }
    bool IsMediumRectangle() const { return width == 300 && height == 250; }
};

enum class BannerPosition { Top, Bottom, TopCenter, BottomCenter, Center };
const char* BannerPositionKey(BannerPosition p);  // "top", "bottom", "topCenter", ...
