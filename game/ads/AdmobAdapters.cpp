/*
 * Runs the second network's three adverts: a banner, a medium rectangle and an app-open advert.
 * Init builds the banner or rectangle view and subscribes to its events, LoadAds passes the checks
 * in MayLoad and sends the request, and the answer sets `available`, which ShowAds then reads for
 * the two views. The app-open advert is a new object for every load, so it is subscribed to in
 * OnLoaded instead of Init. Event listeners hand their work to OnMain and look the component up
 * again through a Handle, since it may be gone by the time that work runs.
 */
#include "game/ads/AdmobAdapters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/SecondNetworkSdk.h"
#include "engine/services/Services.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/services/IAnalytics.h"
#include "game/services/ITracker.h"

namespace MossgroveGames {
namespace {
ISecondNetworkSdk& Sdk() { return Services::SecondNetwork(); }

// The checks every load of this network starts with; false when the load stops here.
bool MayLoad(const char* notReadyLine, bool isAppOpen) {
    // Without a manager the showAds switch is not consulted, but the static isReady must still be
    // true.
    AdmobManager* m = AdmobManager::Instance;
    if (m && !m->showAds) {
        if (isAppOpen) Debug::Log("skip by showads = false");
        return false;
    }
    // The refused load is not queued here; once the network has started,
    // AdmobManager::OnInitialised calls LoadAds on its adapters itself.
    if (!AdmobManager::isReady) {
        Debug::LogError(notReadyLine);
        if (m) m->Init();  // what starts the network when consent never did, at most once a minute
        return false;
    }
    return true;
}

// Anything other than Top becomes Bottom.
BannerPosition ToPosition(MrecPosition p) { return p == MrecPosition::Top ? BannerPosition::Top : BannerPosition::Bottom; }

// The value goes on in micro-units, undivided, together with its currency code.
void ReportPaid(const SecondNetworkAdValue& v) {
    Service<IAnalytics>::Get().OnAdRevenuePaidEventAdmob(v.valueMicros, v.currencyCode);
}
}  // namespace

// Each thread has its own generator, so calls from several threads need no lock.
std::string NewUUID() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    uint64_t hi = rng(), lo = rng();
    // Bits 12 to 15 become 4, so the third group starts with 4: low bits 0xABCD turn into 0x4BCD.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b: 0xFFFF turns into
    // 0xBFFF.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // the RFC's variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32), unsigned((hi >> 16) & 0xFFFF),
                  unsigned(hi & 0xFFFF), unsigned(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

// Gives 1 s for a count of 0 and 2 s from 1 upwards: 2^3 = 8 is cut to MAX_AD_LOADING_TIME.
float AppOpenRetryDelay(int retryCount) {
    return std::min(std::pow(2.0f, float(retryCount)), AdmobAppOpen::MAX_AD_LOADING_TIME);
}

// ---- the collapsible banner

AdmobAdBanner::AdmobAdBanner() = default;
// Copies the settings only. The view, its subscriptions, the request id and the state flags start
// empty, so a copy needs an Init and a load of its own.
AdmobAdBanner::AdmobAdBanner(const AdmobAdBanner& o)
    : ComponentT(o),
      ICollapsibleBanner(o),
      BANNER_ID(o.BANNER_ID),
      useCollapsible(o.useCollapsible),
      useAdaptiveBanner(o.useAdaptiveBanner),
      position(o.position),
      provide(o.provide) {}  // a copy provides nothing
// Defined here because the header only forward-declares IBannerView, and unique_ptr needs the full
// type to delete it. Members go in reverse order, so viewEvents ends before view here too.
AdmobAdBanner::~AdmobAdBanner() = default;

void AdmobAdBanner::DropView() {
    viewEvents.clear();  // its listeners end before the view goes
    view.reset();
}

// The listeners call OnMain on this object, so they end before the base class is torn down.
void AdmobAdBanner::OnDestroy() {
    DropView();
    AdmobAds::OnDestroy();
}

// Can be called again: an existing view is dropped with its listeners and a new one is built from
// the current settings.
void AdmobAdBanner::Init() {
    TakeRunner();
    BannerSize size = useAdaptiveBanner ? Sdk().AnchoredAdaptiveBannerSize(Sdk().ScreenWidthDp()) : BannerSize::Standard();
    if (view) {
        Debug::Log("Destroying banner view.");
        DropView();
    }
    view = Sdk().CreateBannerView(BANNER_ID, size, position);
    Handle<AdmobAdBanner> self(this);
    BannerViewEvents& e = view->events();
    // The outer listener may use `this` because DropView ends the subscription first; the inner
    // function may run later, so it uses only the handle.
    viewEvents.push_back(e.loaded.Subscribe([this, self] {
        OnMain([self] {
            AdmobAdBanner* b = self.Get();
            if (!b) return;
            b->available = true;
            ICollapsibleBanner::onCollapsibleAdsLoaded.Invoke();
        });
    }));
    viewEvents.push_back(e.loadFailed.Subscribe([this, self](const AdError& err) {
        OnMain([self, err] {
            AdmobAdBanner* b = self.Get();
            if (!b) return;
            Debug::LogError("load banner failed");
            Debug::LogError(err.message);
            // After a failed load ShowAds hides the banner and returns false. No retry is
            // scheduled here, unlike for the MREC.
            b->available = false;
            ICollapsibleBanner::onCollapsibleAdsFailed.Invoke();
        });
    }));
    viewEvents.push_back(e.paid.Subscribe([this](const SecondNetworkAdValue& v) { OnMain([v] { ReportPaid(v); }); }));
    viewEvents.push_back(e.impressionRecorded.Subscribe([this] {
        OnMain([] { Service<IAnalytics>::Get().LogCollapsibleBannerImpression(); });
    }));
    GenerateNewUUID();
}

void AdmobAdBanner::GenerateNewUUID() { uuid = NewUUID(); }

// Loads share one request id until GenerateNewUUID is called, by a caller or by Init.
void AdmobAdBanner::LoadAds() {
    if (!MayLoad("admob is not ready for load banner", false)) return;
    if (uuid.empty()) GenerateNewUUID();  // a load before any Init still carries an id
    SecondNetworkAdRequest request;
    if (useCollapsible) {
        request.AddExtra("collapsible", "bottom");
        request.AddExtra("collapsible_request_id", uuid);
    }
    if (!view) Init();
    view->LoadAd(request);
}

// The callback is ignored, as a banner has no close to wait for. With nothing loaded this hides
// the view.
bool AdmobAdBanner::ShowAds(std::function<void()>) {
    SetBannerVisible(available);
    return available;
}

// Without a view nothing changes, not even isShowingAds. Every call with true is reported, also
// when the banner is already visible.
void AdmobAdBanner::SetBannerVisible(bool visible) {
    if (!view) return;
    if (visible) view->Show();
    else view->Hide();
    isShowingAds = visible;
    if (visible) Service<IAnalytics>::Get().LogAdsBannerRecorded("admob", "bottom");
}

// Stored as well as applied, so that a view built later by Init starts at the same place.
void AdmobAdBanner::SetBannerPosition(BannerPosition p) {
    position = p;
    if (view) view->SetPosition(p);
}

// ---- the MREC

AdmobAdMREC::AdmobAdMREC() = default;
// unitInUse, retryCount and the view are left out, so the copy chooses its unit and counts its
// failures from its own start.
AdmobAdMREC::AdmobAdMREC(const AdmobAdMREC& o)
    : ComponentT(o),
      IMrecAd(o),
      MREC_ID(o.MREC_ID),
      TEST_ID(o.TEST_ID),
      useTestId(o.useTestId),
      position(o.position),
      provide(o.provide) {}
AdmobAdMREC::~AdmobAdMREC() = default;

void AdmobAdMREC::DropView() {
    viewEvents.clear();
    view.reset();
}

void AdmobAdMREC::OnDestroy() {
    DropView();
    AdmobAds::OnDestroy();
}

void AdmobAdMREC::Init() {
    TakeRunner();
    // Chosen once per view: changing useTestId afterwards has no effect until the next Init.
    unitInUse = useTestId ? TEST_ID : MREC_ID;
    if (view) {
        Debug::Log("Destroying banner view.");
        DropView();
    }
    view = Sdk().CreateBannerView(unitInUse, BannerSize::MediumRectangle(), position);
    Handle<AdmobAdMREC> self(this);
    BannerViewEvents& e = view->events();
    viewEvents.push_back(e.loaded.Subscribe([this, self] {
        OnMain([self] {
            if (AdmobAdMREC* m = self.Get()) m->available = true;
        });
    }));
    viewEvents.push_back(e.paid.Subscribe([this](const SecondNetworkAdValue& v) { OnMain([v] { ReportPaid(v); }); }));
    viewEvents.push_back(e.loadFailed.Subscribe([this, self](const AdError& err) {
        OnMain([self, err] {
            AdmobAdMREC* m = self.Get();
            if (!m) return;
            Debug::LogError("load banner failed");
            Debug::LogError(err.message);
            m->retryCount += 1;  // never reset: after six failures every retry waits 64 s
            // The retry goes through LoadAds and so through MayLoad again: if adverts were
            // switched off meanwhile, it ends there.
            m->Invoke([self] { if (self) self->LoadAds(); }, BannerRetryDelay(m->retryCount));
            m->available = false;
        });
    }));
    view->Hide();  // shown only when a screen asks for it
}

void AdmobAdMREC::LoadAds() {
    if (!MayLoad("admob is not ready for load banner", false)) return;
    if (!view) Init();
    view->LoadAd({});
}

// Follows the banner's rule: the callback is unused, and false means the view was hidden.
bool AdmobAdMREC::ShowAds(std::function<void()>) {
    SetMRECVisible(available);
    return available;
}

void AdmobAdMREC::SetMRECVisible(bool visible) {
    if (!view) return;
    if (visible) view->Show();
    else view->Hide();
    isShowingAds = visible;
    if (visible) Service<IAnalytics>::Get().LogAdsBannerRecorded("admob", "mrec");
}

void AdmobAdMREC::SetMRECPosition(MrecPosition p) { SetMRECPosition(ToPosition(p)); }

void AdmobAdMREC::SetMRECPosition(BannerPosition p) {
    position = p;
    if (view) view->SetPosition(p);
}

// ---- the app-open advert

AdmobAppOpen::AdmobAppOpen() = default;
// The advert, its completion, the retry count and the load serial stay with the original, so a
// copy cannot finish the original's show.
AdmobAppOpen::AdmobAppOpen(const AdmobAppOpen& o)
    : ComponentT(o), IAdmobAppOpen(o), APPOPEN_ID(o.APPOPEN_ID), provide(o.provide) {}
AdmobAppOpen::~AdmobAppOpen() = default;

// Listeners go first, so the advert being released can no longer call into this object.
void AdmobAppOpen::DropAd() {
    adEvents.clear();
    ad.reset();
}

void AdmobAppOpen::OnDestroy() {
    DropAd();
    AdmobAds::OnDestroy();
}

void AdmobAppOpen::Init() { TakeRunner(); }

void AdmobAppOpen::LoadAds() {
    if (!MayLoad("admob is not ready for load app open!", true)) return;
    TakeRunner();
    // A retry falling due while our advert is on screen would take it away unclosed, and its
    // completion with it: its close loads the next one instead.
    if (isShowingAds) return;
    CancelInvoke();  // this load stands for any retry still waiting
    // `available` is left as it was, which is why ShowAds asks the advert object itself and not
    // the flag.
    DropAd();
    DebugLog("Loading the app open ad.");
    // If load 5 is still pending when load 6 starts, the answer to 5 finds loadSerial at 6 and is
    // dropped.
    uint64_t serial = ++loadSerial;
    // Taken now and captured by value, so the network's callback can post its answer without
    // touching a component that may be gone.
    auto post = MainPoster();
    Handle<AdmobAppOpen> self(this);
    Sdk().LoadAppOpenAd(APPOPEN_ID, {}, [post, self, serial](std::shared_ptr<IAppOpenAdObject> loaded, const AdError& error) {
        post([self, serial, loaded, error] {
            AdmobAppOpen* a = self.Get();
            if (!a || a->loadSerial != serial) return;
            a->OnLoaded(loaded, error);
        });
    });
}

void AdmobAppOpen::OnLoaded(std::shared_ptr<IAppOpenAdObject> loaded, const AdError& error) {
    Handle<AdmobAppOpen> self(this);
    // An answer with no error code but no advert counts as a failure too.
    if (error.code || !loaded) {
        std::string why = error.code ? error.message : std::string("no ad");
        OnMain([why] { Debug::LogError("app open ad failed to load an ad with error : " + why); });
        available = false;
        // Counted before the delay is worked out, so the first failure already waits 2^1 = 2 s.
        retryCount += 1;
        Invoke([self] { if (self) self->LoadAds(); }, AppOpenRetryDelay(retryCount));
        return;
    }
    if (showDebug) {
        // Both texts are taken now, so the log shows the moment of loading even if it is written
        // later.
        std::string response = loaded->ResponseInfo();
        std::string at = std::to_string(Time::time);
        OnMain([response, at] {
            Debug::Log("App open ad loaded with response : " + response);
            Debug::Log("App open loadtime  = " + at);
        });
    }
    ad = std::move(loaded);
    retryCount = 0;
    available = true;
    // LoadAds emptied adEvents through DropAd, so the subscriptions added below belong to this
    // advert alone.
    AppOpenAdEvents& e = ad->events();
    adEvents.push_back(e.fullScreenContentClosed.Subscribe([this, self] {
        OnMain([self] {
            AdmobAppOpen* a = self.Get();
            if (!a) return;
            a->DebugLog("App open ad full screen content closed.");
            // Emptied as it is taken, so one close runs the completion once.
            std::function<void()> done = std::exchange(a->completion, nullptr);
            a->LoadAds();
            if (done) a->OnMain(std::move(done));
            a->isShowingAds = false;
            Service<ITracker>::Get().LogEvent(FathomlineEvent::appopen_success);
        });
    }));
    adEvents.push_back(e.paid.Subscribe([this](const SecondNetworkAdValue& v) { OnMain([v] { ReportPaid(v); }); }));
    // Not among the network's events the adapter is asked to follow, but without it a show that
    // fails would leave the advert "showing" and its caller waiting for good.
    adEvents.push_back(e.fullScreenContentFailed.Subscribe([this, self](const AdError& err) {
        OnMain([self, err] {
            AdmobAppOpen* a = self.Get();
            if (!a) return;
            a->DebugLogError("App open ad failed to show: " + err.message);
            // A failed show never runs the caller's completion; onShowFailed below is the signal
            // instead.
            a->completion = nullptr;
            // Must come before LoadAds, which returns at once while this flag is set.
            a->isShowingAds = false;
            a->LoadAds();
            IAppOpenAd::onShowFailed.Invoke();
        });
    }));
}

bool AdmobAppOpen::ShowAds(std::function<void()> onComplete) {
    // While our advert is on screen its completion is its caller's, kept for its close.
    if (isShowingAds) return false;
    if (ad && ad->CanShowAd()) {
        // Stored before Show, so it is in place whenever the close arrives.
        completion = std::move(onComplete);
        DebugLog("Showing app open ad.");
        ad->Show();
        isShowingAds = true;
        return true;
    }
    // Not kept: a completion stored here would run at some later advert's close.
    DebugLogError("App open ad is not ready yet.");
    isShowingAds = false;
    // Asks for a fresh advert so that a later call may succeed; this call still returns false.
    LoadAds();
    return false;
}

}  // namespace MossgroveGames
