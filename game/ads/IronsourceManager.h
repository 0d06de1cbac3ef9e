#pragma once
// Starts the mediation network and hands out its adapters (banner, interstitial, rewarded, custom
// top banner, MREC), found among the manager's children. Lives across scene loads; a second
// manager destroys itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/services/SdkEvent.h"

struct ImpressionData;

namespace MossgroveGames {

class IronsourceBanner;
class IronsourceBannerCustom;
class IronsourceIntertistial;
class IronsourceMREC;
class IronsourceReward;

class IronsourceManager : public ComponentT<IronsourceManager> {
public:
    std::string APP_KEY;  // the app's key at the network
    bool showAds = true;  // false: the banner requests nothing

    static inline IronsourceManager* instance = nullptr;
    static inline bool isReady = false;  // the network reported its initialisation complete

    static IronsourceBanner* banner();
    static IronsourceIntertistial* intertistial();
    static IronsourceReward* rewarded();
    static IronsourceBannerCustom* customBanner();
    static IronsourceMREC* mREC();

    // A bottom banner (normal or custom) has loaded: the banner flow re-chooses.
    static inline Event<> onNormalBannerAdsLoaded;
    // Every impression with its revenue, on the network's thread: it may touch no game state.
    static inline std::function<void(const ImpressionData&)> onImpression;

    IronsourceManager() = default;
    IronsourceManager(const IronsourceManager& o) : ComponentT(o), APP_KEY(o.APP_KEY), showAds(o.showAds) {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FindAdapters();
    void OnInitializationCompleted();
    SdkSubscription initCompleted, impressions;
    bool owner = false;
};

}  // namespace MossgroveGames

using MossgroveGames::IronsourceManager;
