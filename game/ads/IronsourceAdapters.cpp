/*
 * Puts the mediation SDK's banners, interstitial and rewarded video behind one contract of
 * initialise, load and show. Handlers subscribed to the SDK's events post their work through
 * OnMain, and work that touches an adapter reaches it through a Handle, so it is skipped once the
 * adapter is gone. Load results update the adapter's state, and a failed banner load schedules the
 * next try. For the two full-screen kinds, ShowAds stores the caller's completion and a later
 * event takes it out again.
 */
#include "game/ads/IronsourceAdapters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/MediationSdk.h"
#include "engine/services/Services.h"
#include "game/ads/AdManagerIronsource.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/PopupAdbreak.h"
#include "game/analytics/TextDebug.h"
#include "game/services/IAnalytics.h"

namespace MossgroveGames {
namespace {
IMediationSdk& Sdk() { return Services::Mediation(); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// The cap also covers counts so large that the power overflows to infinity. Count 3 gives 8 s;
// count 7 would give 128 s and is held at 64.
float BannerRetryDelay(int retryCount) { return std::min(std::pow(2.0f, float(retryCount)), 64.0f); }

// ---- the normal bottom banner

IronsourceBanner::IronsourceBanner(const IronsourceBanner& o)
    : ComponentT(o), position(o.position), useAdaptiveBanner(o.useAdaptiveBanner) {}

// Defined here, where IBannerAd is a complete type: the header only forward-declares it, and the
// unique_ptr member needs the full type to delete it.
IronsourceBanner::IronsourceBanner() = default;
IronsourceBanner::~IronsourceBanner() = default;

// Subscribes to nothing yet. The ad object and its handlers are made by the first LoadAds that
// gets past the showAds check.
void IronsourceBanner::Init() {
    TakeRunner();
    DebugLog("calling load ads");
}

void IronsourceBanner::LoadAds() {
    // With no manager the request goes ahead; only an existing manager with showAds off stops it.
    // A retry that is stopped here ends the chain, since only a failed load schedules another.
    if (IronsourceManager::instance && !IronsourceManager::instance->showAds) return;
    TakeRunner();
    // Built once and kept. Later loads reuse the object, so the handlers are not subscribed twice
    // and the size stays the one computed for the first request.
    if (!ad) {
        BannerAdRequest request;
        request.size = BannerSize::Standard();
        if (useAdaptiveBanner) {
            int width = Sdk().ScreenWidthDp();
            request.size = BannerSize::Custom(width, Sdk().MaximalAdaptiveHeight(width));
        }
        request.position = position;
        ad = Sdk().CreateBannerAd(request);
        Handle<IronsourceBanner> self(this);
        // The raw pointer is used only to reach OnMain while the subscription lives. The posted
        // work runs later, when the adapter may be gone, so it goes through the handle and carries
        // its own copy of the info.
        Keep(ad->events().loaded.Subscribe([this, self](const AdInfo& i) {
            OnMain([self, i] {
                IronsourceBanner* b = self.Get();
                if (!b) return;
                b->DebugLog("load banner ads complete");
                b->info = i;
                b->available = true;
                // Comes after info and available are set, so a listener that asks IsAdsAvailable
                // already sees the banner as loaded.
                IronsourceManager::onNormalBannerAdsLoaded.Invoke();
            });
        }));
        Keep(ad->events().loadFailed.Subscribe([this, self](const AdError& e) {
            OnMain([self, e] {
                IronsourceBanner* b = self.Get();
                if (!b) return;
                b->DebugLogError("load banner ads failed");
                b->DebugLogError(e.message);
                // Raised before the delay is computed, so the first failure waits 2 s and not 1.
                b->retryCount += 1;
                b->available = false;
                // The handle is tested again because the wait can outlast the adapter.
                b->Invoke([self] { if (self) self->LoadAds(); }, BannerRetryDelay(b->retryCount));
            });
        }));
    }
    ad->Load();
}

// The completion is never called. Show is passed on even before a load has succeeded, while the
// result reports the last load, so false does not mean that Show was skipped.
bool IronsourceBanner::ShowAds(std::function<void()>) {
    DebugLog("showing ironsource banner ads");
    if (ad) ad->Show();
    return available;
}

void IronsourceBanner::SetBannerVisible(bool visible) {
    DebugLog(std::string("set ironsource banner visible ") + TrueFalse(visible));
    if (ad) {
        if (visible) ad->Show();
        else ad->Hide();
    }
    isShowingAds = visible;
    if (visible) Service<IAnalytics>::Get().LogAdsBannerRecorded("ironsource", "bottom");
}

// ---- the custom top banner and the MREC

IronsourceBannerObject::IronsourceBannerObject(const IronsourceBannerObject& o) : IronsourceAds(o), adUnitId(o.adUnitId) {}

// Out of line for the same reason as the normal banner's: the ad object's type is complete only
// here.
IronsourceBannerObject::IronsourceBannerObject() = default;
IronsourceBannerObject::~IronsourceBannerObject() = default;

// Asked by CreateAd, so an adaptive banner takes the screen width of that moment and keeps it.
BannerSize IronsourceBannerCustom::Size() const {
    if (!useAdaptiveBanner) return BannerSize::Standard();
    int width = Sdk().ScreenWidthDp();
    return BannerSize::Custom(width, Sdk().MaximalAdaptiveHeight(width));
}

// Only asks the SDK to start its ad-unit interface; the ad object is made later, in the success
// handler. A LoadAds called straight after Init therefore finds inited false and requests nothing,
// and CreateAd makes the first request itself.
void IronsourceBannerObject::Init() {
    TakeRunner();
    Handle<IronsourceBannerObject> self(this);
    Keep(Sdk().adUnitInitFailed.Subscribe([this, self](const AdError& e) {
        OnMain([e] {
            Debug::LogError("Level Play Init Failed");
            Debug::LogError(e.message);
        });
    }));
    // The event belongs to the SDK and is shared, so the banner and the MREC can each hear the
    // answer to the other's InitAdUnits as well as to their own.
    Keep(Sdk().adUnitInitSucceeded.Subscribe([this, self] {
        OnMain([self] {
            IronsourceBannerObject* b = self.Get();
            if (!b || b->ad) return;  // the interface answers every start; one ad object is enough
            Debug::LogError("init LP success");
            b->CreateAd();
        });
    }));
    std::string appKey = IronsourceManager::instance ? IronsourceManager::instance->APP_KEY : std::string();
    // Called last, when both answers are already subscribed, so one that arrives at once is not
    // lost.
    Sdk().InitAdUnits(appKey, "userId", {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded});
}

// Runs on the main thread from the success handler. The virtual calls supply what differs between
// the banner and the MREC. The handlers are subscribed before the first load, so its outcome
// cannot be missed.
void IronsourceBannerObject::CreateAd() {
    BannerAdRequest request;
    request.adUnitId = adUnitId;
    request.size = Size();
    request.position = Position();
    request.placement = "top_banner";
    ad = Sdk().CreateBannerAd(request);
    Handle<IronsourceBannerObject> self(this);
    Keep(ad->events().loaded.Subscribe([this, self](const AdInfo& i) {
        OnMain([self, i] {
            IronsourceBannerObject* b = self.Get();
            if (!b) return;
            b->DebugLog(std::string("load ") + b->Kind() + " ads complete");
            b->info = i;
            b->available = true;
            // The MREC answers false, so its loads do not make the banner flow choose again.
            if (b->NotifiesBannerFlow()) IronsourceManager::onNormalBannerAdsLoaded.Invoke();
        });
    }));
    Keep(ad->events().loadFailed.Subscribe([this, self](const AdError& e) {
        OnMain([self, e] {
            IronsourceBannerObject* b = self.Get();
            if (!b) return;
            b->DebugLogError(std::string("load ") + b->Kind() + " ads failed");
            b->DebugLogError(e.message);
            // A successful load does not clear the count: after two failures and a success, the
            // next failure waits 8 s.
            b->retryCount += 1;
            b->available = false;
            b->Invoke([self] { if (self) self->LoadAds(); }, BannerRetryDelay(b->retryCount));
        });
    }));
    // Must be set before the call below, because LoadAds requests nothing while it is false.
    inited = true;
    LoadAds();
}

void IronsourceBannerObject::LoadAds() {
    if (inited && ad) ad->Load();
}

// As with the normal banner, the completion is not called and Show does not wait for a successful
// load.
bool IronsourceBannerObject::ShowAds(std::function<void()>) {
    DebugLog(std::string("showing ironsource ") + Kind() + " ads");
    if (ad) ad->Show();
    return available;
}

void IronsourceBannerObject::SetBannerVisible(bool visible) {
    // Without an ad object the flag and the analytics record stay untouched.
    if (!ad) return;
    DebugLog(std::string("set ironsource ") + Kind() + " visible " + TrueFalse(visible));
    if (visible) ad->Show();
    else ad->Hide();
    isShowingAds = visible;
    if (visible) Service<IAnalytics>::Get().LogAdsBannerRecorded("ironsource", "bottom");
}

// ---- interstitial

void IronsourceIntertistial::Init() {
    // Needed before any event arrives, since OnMain drops work when there is no runner. Init
    // should run once per adapter: each call adds another full set of handlers.
    TakeRunner();
    DebugLog("calling init intertistial");
    Handle<IronsourceIntertistial> self(this);
    auto& events = Sdk().interstitial;
    Keep(events.closed.Subscribe([this, self](const AdInfo&) {
        OnMain([self] {
            IronsourceIntertistial* a = self.Get();
            if (!a) return;
            a->DebugLog("on intertistial close");
            a->Ended();
        });
    }));
    // Not in the network's own contract for interstitials, but a show that fails never closes:
    // without this its caller would wait for good.
    Keep(events.showFailed.Subscribe([this, self](const AdError& e, const AdInfo&) {
        OnMain([self, e] {
            IronsourceIntertistial* a = self.Get();
            if (!a) return;
            a->DebugLogError("show inter ads failed");
            a->DebugLogError(e.message);
            a->Ended();
        });
    }));
    // Only logs. The next request comes from Ended or from a refused ShowAds.
    Keep(events.loadFailed.Subscribe([this, self](const AdError& e) {
        OnMain([self, e] {
            if (IronsourceIntertistial* a = self.Get()) {
                a->DebugLogError("load inter ads failed");
                a->DebugLogError(e.message);
            }
        });
    }));
    Keep(events.loaded.Subscribe([this, self](const AdInfo&) {
        OnMain([self] {
            if (IronsourceIntertistial* a = self.Get()) a->DebugLog("ad inter is ready");
        });
    }));
}

void IronsourceIntertistial::LoadAds() {
    DebugLog("calling load ads intertistial");
    Sdk().LoadInterstitial();
}

// Asks the SDK each time; no loaded flag is kept for interstitials.
bool IronsourceIntertistial::IsAdsAvailable() { return Sdk().IsInterstitialReady(); }

void IronsourceIntertistial::Ended() {
    if (AdManagerIronsource* m = AdManagerIronsource::Instance; m && m->popupAdbreak)
        m->popupAdbreak->gameObject->SetActive(false);
    // Emptied before it is called, so a second end event for the same show finds nothing to run,
    // and a new completion stored by a ShowAds made inside the call is not wiped.
    std::function<void()> done = std::exchange(completion, nullptr);
    LoadAds();
    // Must be false before the completion runs, or a ShowAds made from it would be refused as if
    // the old advert were still up.
    isShowingAds = false;
    if (done) done();  // last: the caller may ask for its next advert at once
}

bool IronsourceIntertistial::ShowAds(std::function<void()> onComplete, const std::string& placement) {
    DebugLog("calling show ads intertistial");
    // While our advert is on screen the stored completion is its caller's, kept for its close; a
    // second request meanwhile has nothing to show and completes at once.
    bool ownOnScreen = isShowingAds;
    if (!ownOnScreen && Sdk().IsInterstitialReady() && showAds) {
        DebugLog("ready = true, show ads inter");
        // Stored together with the flag before the SDK is asked to show, so Ended finds both
        // whenever the outcome is reported.
        completion = std::move(onComplete);
        isShowingAds = true;
        Sdk().ShowInterstitial(placement);
        return true;
    }
    DebugLog("intertistial ready fail");
    if (onComplete) onComplete();
    // Limits loads asked by refused shows: after one at 10 s, a refusal at 11.5 s loads nothing
    // and one at 12.1 s loads again. Loads from Ended or the manager do not move the stamp. A
    // refusal because our advert is on screen gets here too.
    if (Time::time - lastLoadAds > LOAD_TIME_CAPPING) {
        DebugLog("load intertisital");
        LoadAds();
        lastLoadAds = Time::time;
    }
    return false;
}

// ---- rewarded

void IronsourceReward::Init() {
    TakeRunner();
    Handle<IronsourceReward> self(this);
    auto& events = Sdk().rewarded;
    Keep(events.loaded.Subscribe([this, self](const AdInfo&) {
        OnMain([self] {
            if (IronsourceReward* a = self.Get()) {
                a->retryCount = 0;
                a->available = true;
            }
        });
    }));
    // Pays while the advert may still be on screen, so isShowingAds is left for the closed handler
    // to clear.
    Keep(events.rewarded.Subscribe([this, self](const AdInfo&) {
        OnMain([self] {
            IronsourceReward* a = self.Get();
            if (!a) return;
            // Taken out before the call, so a repeated reward event for the same show pays
            // nothing.
            std::function<void()> done = std::exchange(a->completion, nullptr);
            if (done) done();
        });
    }));
    Keep(events.loadFailed.Subscribe([this, self](const AdError& e) {
        OnMain([self, e] {
            IronsourceReward* a = self.Get();
            if (!a) return;
            a->available = false;
            if (a->showDebug) {
                TextDebug::debugText += "\nrewarded ads failed: " + e.message;  // on the debug overlay
                Debug::LogError("rewarded ads failed");
                Debug::LogError(e.message);
            }
        });
    }));
    Keep(events.closed.Subscribe([this, self](const AdInfo&) {
        OnMain([self] {
            IronsourceReward* a = self.Get();
            if (!a) return;
            // If the reward came first, the completion is already empty and this handler only
            // clears the flag and loads the next advert.
            a->isShowingAds = false;
            a->completion = nullptr;  // closed before the reward: it never pays
            a->LoadAds();
        });
    }));
    // A failed show drops the completion uncalled, unlike the interstitial, whose Ended runs it.
    Keep(events.showFailed.Subscribe([this, self](const AdError&, const AdInfo&) {
        OnMain([self] {
            IronsourceReward* a = self.Get();
            if (!a) return;
            a->isShowingAds = false;
            a->completion = nullptr;
            a->LoadAds();
        });
    }));
}

void IronsourceReward::LoadAds() {
    Debug::Log("load rewarded video");
    Sdk().LoadRewardedVideo();
}

bool IronsourceReward::IsAdsAvailable() { return Sdk().IsRewardedVideoAvailable(); }

bool IronsourceReward::ShowAds(std::function<void()> onComplete) {
    DebugLog("calling show ads rewarded");
    // While our advert is on screen the stored completion is the reward its player is watching for:
    // a second request cannot show and leaves it alone.
    bool avail = !isShowingAds && Sdk().IsRewardedVideoAvailable();
    if (avail) {
        DebugLog("ready = true, show rewarded ads");
        completion = std::move(onComplete);
        isShowingAds = true;
        Sdk().ShowRewardedVideo();
        return true;
    }
    // onComplete is dropped uncalled on this path, so the returned false is the caller's only sign
    // of the refusal.
    DebugLog("rewarded ready fail");
    // After a load from here at 5 s, the next one from here must wait until past 6 s. Loads after
    // a close are not counted.
    if (Time::time - lastLoadAds > LOAD_TIME_CAPPING) {
        DebugLog("load rewaded ads");
        LoadAds();
        lastLoadAds = Time::time;
    }
    return false;
}

}  // namespace MossgroveGames
