/*
 * Brings the mediation network up and keeps track of the adapters on the manager's children. Awake
 * claims the static instance, finds the adapters, subscribes and then starts the SDK. The
 * network's answer is carried to the main thread, where each adapter is initialised and asked for
 * its first advert. The static accessors read handles held at file scope, which are emptied when
 * the owning manager goes.
 */
#include "game/ads/IronsourceManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/MediationSdk.h"
#include "engine/services/Services.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/toolkit/MainThreadScriptRunner.h"

namespace MossgroveGames {
namespace {
// Handles and not pointers, so an accessor gives null once its adapter is gone.
struct Adapters {
    Handle<IronsourceBanner> banner;
    Handle<IronsourceIntertistial> intertistial;
    Handle<IronsourceReward> rewarded;
    Handle<IronsourceBannerCustom> customBanner;
    Handle<IronsourceMREC> mREC;
} adapters;
}  // namespace

IronsourceBanner* IronsourceManager::banner() { return adapters.banner.Get(); }
IronsourceIntertistial* IronsourceManager::intertistial() { return adapters.intertistial.Get(); }
IronsourceReward* IronsourceManager::rewarded() { return adapters.rewarded.Get(); }
IronsourceBannerCustom* IronsourceManager::customBanner() { return adapters.customBanner.Get(); }
IronsourceMREC* IronsourceManager::mREC() { return adapters.mREC.Get(); }

void IronsourceManager::FindAdapters() {
    adapters.banner = gameObject->GetComponentInChildren<IronsourceBanner>(true);
    adapters.intertistial = gameObject->GetComponentInChildren<IronsourceIntertistial>(true);
    adapters.rewarded = gameObject->GetComponentInChildren<IronsourceReward>(true);
    adapters.customBanner = gameObject->GetComponentInChildren<IronsourceBannerCustom>(true);
    adapters.mREC = gameObject->GetComponentInChildren<IronsourceMREC>(true);
}

void IronsourceManager::Awake() {
    // A duplicate returns before it takes ownership or subscribes, so its OnDestroy leaves the
    // shared state alone.
    if (instance && instance != this) {
        Destroy(gameObject);
        return;
    }
    instance = this;
    owner = true;
    isReady = false;
    DontDestroyOnLoad(gameObject);
    FindAdapters();

    auto* runner = GetComponent<MainThreadScriptRunner>();
    if (!runner) runner = gameObject->AddComponent<MainThreadScriptRunner>();
    IMediationSdk& sdk = Services::Mediation();
    sdk.ValidateIntegration();
    Handle<IronsourceManager> self(this);
    // Subscribed before Init, so an early answer is not missed. The runner is captured as a raw
    // pointer, which holds only while the subscription ends before the runner does.
    initCompleted = sdk.initializationCompleted.Subscribe([runner, self] {
        runner->Run([self] {
            if (IronsourceManager* m = self.Get()) m->OnInitializationCompleted();
        });
    });
    impressions = sdk.impressionDataReady.Subscribe([](const ImpressionData& data) {
        if (onImpression) onImpression(data);
    });
    sdk.SetManualLoadRewardedVideo(true);
    IronsourceBannerCustom* custom = customBanner();
    sdk.Init(APP_KEY, {MediationAdUnits::REWARDED_VIDEO, MediationAdUnits::INTERSTITIAL, MediationAdUnits::BANNER,
                       custom ? custom->adUnitId : std::string()});
}

void IronsourceManager::OnDestroy() {
    // Subscriptions end before the runner on this object goes.
    initCompleted.Reset();
    impressions.Reset();
    if (owner && instance == this) {
        instance = nullptr;
        isReady = false;
        adapters = {};
    }
}

void IronsourceManager::OnInitializationCompleted() {
    // Means that the network is up, not that an advert has loaded.
    isReady = true;
    for (IronsourceAds* a : gameObject->GetComponentsInChildren<IronsourceAds>(true)) {
        if (auto* b = dynamic_cast<IronsourceBanner*>(a)) adapters.banner = b;
        if (auto* i = dynamic_cast<IronsourceIntertistial*>(a)) adapters.intertistial = i;
        if (auto* r = dynamic_cast<IronsourceReward*>(a)) adapters.rewarded = r;
        if (auto* m = dynamic_cast<IronsourceMREC*>(a)) adapters.mREC = m;
        // Init comes first so that the handlers exist before the request. For the custom banner
        // and the MREC the LoadAds below does nothing yet, as their ad objects are made later.
        a->Init();
        a->LoadAds();
    }
}

}  // namespace MossgroveGames
