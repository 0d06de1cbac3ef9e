/*
 * Decides which of two bottom banners is visible, driven by load events and by the screens'
 * switches. Two pieces of state carry the decision: currentShowBanner remembers the last banner
 * chosen, and visible remembers whether the screens want one at all. Load handlers choose through
 * ShowCollapsible or ShowNormal, which switch one banner off as they switch the other;
 * SetBannerVisible later restores the remembered choice. Update separately renews the collapsible
 * request on a timer.
 */
#include "game/ads/CollapsibleBannerFlow.h"

#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/ISecondNetworkAds.h"

namespace MossgroveGames {
namespace {
// The second network's banner and MREC as they stand now: an adapter may come after the flow.
ICollapsibleBanner& Collapsible() { return Service<ICollapsibleBanner>::Get(); }
}  // namespace

CollapsibleBannerFlow::CollapsibleBannerFlow(const CollapsibleBannerFlow& o)
    : ComponentT(o), showDebug(o.showDebug), canvasBanner(o.canvasBanner), popupGifts(o.popupGifts),
      ironsourceBanner(o.ironsourceBanner) {}

void CollapsibleBannerFlow::OnCloned(const CloneMap& map) {
    map.RemapInPlace(canvasBanner);
    // The reference to the pointer matters: each list entry is rewritten in place.
    // ironsourceBanner is left out, so a clone keeps the adapter it was copied with.
    for (auto*& g : popupGifts) map.RemapInPlace(g);
}

void CollapsibleBannerFlow::Awake() {
    Instance = this;
    visible = true;
    currentShowBanner = BannerType::None;
    ICollapsibleBanner::onCollapsibleAdsLoaded.AddListener(this, [this] { OnCollapsibleAdsLoaded(); });
    ICollapsibleBanner::onCollapsibleAdsFailed.AddListener(this, [this] { OnCollapsibleAdsFailed(); });
    IronsourceManager::onNormalBannerAdsLoaded.AddListener(this, [this] { OnNormalBannerAdsLoaded(); });
}

void CollapsibleBannerFlow::Start() {
    if (!ironsourceBanner) ironsourceBanner = IronsourceManager::banner();
    lastChangeUUID = RemoteConfig().COLLAPSIBLE_BANNER_INTERVAL;
}

void CollapsibleBannerFlow::OnDestroy() {
    // The check keeps a flow that goes late from clearing the pointer of a newer one that has
    // already woken.
    if (Instance == this) Instance = nullptr;
    provide.Clear();
}

IronsourceBanner* CollapsibleBannerFlow::Normal() {
    // The manager finds its adapters when it wakes; a flow made before it picks the banner up here.
    if (!ironsourceBanner) ironsourceBanner = IronsourceManager::banner();
    return ironsourceBanner;
}

bool CollapsibleBannerFlow::NormalAvailable() {
    IronsourceBanner* b = Normal();
    return b && b->IsAdsAvailable();
}

void CollapsibleBannerFlow::SetNormalVisible(bool v) {
    if (IronsourceBanner* b = Normal()) b->SetBannerVisible(v);
}

// Passes visible rather than true: a banner that loads while the screens have the strip hidden is
// recorded as the choice but stays off screen until SetBannerVisible(true).
void CollapsibleBannerFlow::ShowCollapsible() {
    Collapsible().SetBannerVisible(visible);
    SetNormalVisible(false);
    currentShowBanner = BannerType::Collapsible;
}

void CollapsibleBannerFlow::ShowNormal() {
    Collapsible().SetBannerVisible(false);
    SetNormalVisible(visible);
    currentShowBanner = BannerType::Normal;
}

bool CollapsibleBannerFlow::ShouldShowCollapsibleBanner() const {
    for (GameObject* popup : popupGifts) {
        // Tests the whole parent chain, so a popup that is itself active under an inactive parent
        // counts as closed.
        if (popup && popup->activeInHierarchy()) {
            Debug::Log("Check ShouldShowCollapsibleBanner = true " + popup->name);
            return true;
        }
    }
    Debug::Log("Check ShouldShowCollapsibleBanner = false");
    return false;
}

void CollapsibleBannerFlow::OnCollapsibleAdsLoaded() {
    if (RemoteConfig().COLLAPSIBLE_BANNER_ENABLED && ShouldShowCollapsibleBanner()) {
        Debug::Log("show collapsible 1");
        ShowCollapsible();
    }
}

void CollapsibleBannerFlow::OnCollapsibleAdsFailed() {
    const RemoteConfigValues& r = RemoteConfig();
    // Without a loaded normal banner nothing changes here; when one loads later,
    // OnNormalBannerAdsLoaded makes the choice again.
    if (r.COLLAPSIBLE_BANNER_ENABLED && r.COLLAPSIBLE_FALLBACK_ENABLED && NormalAvailable()) ShowNormal();
}

void CollapsibleBannerFlow::OnNormalBannerAdsLoaded() {
    const RemoteConfigValues& r = RemoteConfig();
    if (r.COLLAPSIBLE_BANNER_ENABLED && ShouldShowCollapsibleBanner()) {
        // The collapsible banner is wanted: the normal one only stands in while it has nothing.
        if (r.COLLAPSIBLE_FALLBACK_ENABLED && !Collapsible().IsAdsAvailable()) ShowNormal();
        return;
    }
    ShowNormal();
}

void CollapsibleBannerFlow::OnNormalBannerAdsFailed() {
    if (RemoteConfig().COLLAPSIBLE_BANNER_ENABLED && Collapsible().IsAdsAvailable() && ShouldShowCollapsibleBanner()) {
        Debug::Log("show collapsible 2");
        ShowCollapsible();
    }
}

void CollapsibleBannerFlow::SetBannerVisible(bool v) {
    visible = v;
    // Hiding leaves currentShowBanner alone, so a later call with true knows which banner to bring
    // back. While it is still None, that call only activates the strip's canvas and the first load
    // event picks the banner.
    if (!v) {
        Collapsible().SetBannerVisible(false);
        SetNormalVisible(false);
        if (canvasBanner) canvasBanner->SetActive(false);
        return;
    }
    if (currentShowBanner == BannerType::Collapsible && ShouldShowCollapsibleBanner()) {
        Debug::Log("show collapsible 3");
        ShowCollapsible();
    } else if (currentShowBanner == BannerType::Normal) {
        ShowNormal();
    }
    if (canvasBanner) canvasBanner->SetActive(true);
}

void CollapsibleBannerFlow::SetMrecVisible(bool v, MrecPosition position) {
    if (Service<IMrecAd>::IsProvided() && Service<IMrecAd>::Get().HasView()) {
        IMrecAd& mrec = Service<IMrecAd>::Get();
        if (v) {
            mrec.SetMRECVisible(true);
            mrec.SetMRECPosition(position);
            // The MREC and the bottom banner take turns: showing one hides the other. When no MREC
            // view exists, a request to show it falls through to the last line and the bottom
            // banner stays on.
            SetBannerVisible(false);
            return;
        }
        mrec.SetMRECVisible(false);
    }
    SetBannerVisible(true);
}

void CollapsibleBannerFlow::SetCustomBannerVisible(bool v) {
    if (IronsourceBannerCustom* custom = IronsourceManager::customBanner()) custom->SetBannerVisible(v);
}

void CollapsibleBannerFlow::SetNetworkMrecVisible(bool v) {
    if (IronsourceMREC* mrec = IronsourceManager::mREC()) mrec->SetBannerVisible(v);
}

void CollapsibleBannerFlow::Update() {
    // lastChangeUUID holds the next due time, not the last change. With an interval of 30, a
    // renewal at 30.02 sets it to 60.02. The interval is read again each time, so a changed remote
    // value applies from the next renewal.
    if (Time::time <= lastChangeUUID) return;
    if (showDebug) Debug::Log("load new uuid collapsible");
    ICollapsibleBanner& banner = Collapsible();
    // The new id comes before the load so that the request made by LoadAds can carry it.
    banner.GenerateNewUUID();
    banner.LoadAds();
    lastChangeUUID = Time::time + RemoteConfig().COLLAPSIBLE_BANNER_INTERVAL;
}

}  // namespace MossgroveGames
