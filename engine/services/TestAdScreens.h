#pragma once
// The visible side of the stand-in ad networks: test adverts drawn with the engine's UI on a
// top-most canvas that survives scene loads. Main thread only. Paths are stable, so drive mode can
// tap them:
//   SdkTestAds/Interstitial, SdkTestAds/Rewarded, SdkTestAds/AppOpen   full-screen adverts, each
//       with .../BtnClose (close; a rewarded one may be closed before it pays, for nothing) and
//       .../BtnLearnMore and .../Creative (the advert's click)
//   SdkTestAds/BannerBottom, SdkTestAds/BannerTop, SdkTestAds/MrecBottom, ...   banners and MRECs
//       by format and position (a tap is the banner's click); a second one at the same place gets
//       a number: BannerBottom2
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Snapshot.h"
#include "engine/services/AdTypes.h"

class GameObject;
class Text;

struct TestAdLook {
    AdFormat format = AdFormat::Interstitial;
    std::string network;
    std::string placement;
    std::string adUnit;
    uint64_t adId = 0;
    double revenue = 0;
    BannerSize size;                                     // banners and MRECs, dp
    BannerPosition position = BannerPosition::Bottom;   // banners and MRECs
    std::string note;                                    // banners: a kind, e.g. "COLLAPSIBLE"
};

// On the root object of each shown advert.
class TestAdView : public ComponentT<TestAdView>, public ISnapshotSource {
public:
    TestAdView() = default;
    TestAdView(const TestAdView& o) : ComponentT(o), look(o.look) {}  // a copy is not wired to a network

    TestAdLook look;
    std::function<void()> onClose;  // the close button
    std::function<void()> onClick;  // the advert itself

    // Rewarded: "REWARD IN 3" while counting, "REWARD EARNED" after.
    void SetCountdown(double secondsLeft, bool earned);
    const std::string& countdownText() const { return countdown; }

    const char* SnapshotKey() const override { return "TestAdView"; }
    void Describe(nlohmann::json& out) const override;

private:
    friend struct TestAdBuilder;
    Text* countdownLabel = nullptr;  // a child of this object
    std::string countdown;
};

namespace TestAdScreens {
constexpr const char* ROOT = "SdkTestAds";
constexpr int SORTING_ORDER = 30000;  // above every canvas of the game
constexpr int SCREEN_WIDTH_DP = 360;  // 1 dp is 3 units of the 1080-wide canvas
// A wider window lays the adverts out on a portrait column in its middle, as the game lays out its
// own interface, so a banner keeps a phone's proportions; a full-screen advert's backdrop still
// covers the whole window.
constexpr float MAX_ASPECT = 9.0f / 16;

GameObject* Root();  // made in the current world on first use
TestAdView* ShowFullscreen(const TestAdLook& look);
TestAdView* ShowBanner(const TestAdLook& look);
std::string ObjectName(const TestAdLook& look);  // "Rewarded", "BannerBottom", ...
}  // namespace TestAdScreens
