#pragma once
// Which banner fills the strip at the bottom of the screen: the second network's collapsible
// banner while a gift popup is open, the mediation network's normal banner at all other times (and
// in its place when the collapsible one fails, if the fallback is on). Also the screens' switches
// for the second network's MREC and the mediation network's custom top banner, and the renewal of
// the collapsible request every COLLAPSIBLE_BANNER_INTERVAL seconds of game clock.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Service.h"
#include "game/services/IBanners.h"

class GameObject;

namespace MossgroveGames {

class IronsourceBanner;

enum class BannerType { None = 0, Collapsible = 1, Normal = 2 };

class CollapsibleBannerFlow : public ComponentT<CollapsibleBannerFlow>, public IBanners {
public:
    static inline CollapsibleBannerFlow* Instance = nullptr;

    // Set in the scene.
    bool showDebug = true;                  // log the request renewal
    GameObject* canvasBanner = nullptr;     // the strip behind the bottom banner
    std::vector<GameObject*> popupGifts;    // the gift popups' objects; every entry must be set

    // Taken from the mediation network's manager before the first frame, unless the scene set it.
    IronsourceBanner* ironsourceBanner = nullptr;
    BannerType currentShowBanner = BannerType::None;
    float lastChangeUUID = 0;  // game clock, seconds: when the collapsible request is renewed next
    bool visible = true;       // the screens want the bottom banner

    CollapsibleBannerFlow() = default;
    CollapsibleBannerFlow(const CollapsibleBannerFlow& o);

    // IBanners: the screens' switches.
    void SetBannerVisible(bool v) override;
    void SetMrecVisible(bool v, MrecPosition position) override;
    void SetCustomBannerVisible(bool v) override;
    void SetNetworkMrecVisible(bool v) override;

    // The adapters' load results.
    void OnCollapsibleAdsLoaded();
    void OnCollapsibleAdsFailed();
    void OnNormalBannerAdsLoaded();
    void OnNormalBannerAdsFailed();  // not raised by the normal banner; kept for a network that does

    bool ShouldShowCollapsibleBanner() const;

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowCollapsible();
    void ShowNormal();
    void SetNormalVisible(bool v);
    bool NormalAvailable();
    IronsourceBanner* Normal();

    Provide<IBanners> provide{this};
};

}  // namespace MossgroveGames
