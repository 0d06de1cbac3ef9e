/*
 * Presents an AdNetworkStandIn through the mediation SDK's interface. Each ad is a slot in that
 * core: one interstitial and one rewarded slot are made in the constructor, and each banner object
 * adds its own. Calls go down by slot number, and the core's events come back through the sink
 * given to AddSlot, which passes them to the matching SdkEvent. Banners may outlive this object,
 * so they reach the core through a shared pointer cell that the destructor sets to null.
 */
#include "engine/services/MediationStandIn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"

using Ev = AdNetworkStandIn::Event;

namespace {
// One banner or MREC slot in the core, owned for the lifetime of this object. Every call looks the
// network up again through Net and does nothing once the network is gone.
class StandInBannerAd : public IBannerAd {
public:
    StandInBannerAd(std::weak_ptr<AdNetworkStandIn*> network, const BannerAdRequest& s)
        : net(std::move(network)), adRequest(s), ev(std::make_shared<BannerAdEvents>()) {
        AdNetworkStandIn* n = Net();
        if (!n) return;
        // The size alone decides the format; the request has no separate field for an MREC.
        AdFormat format = s.size.IsMediumRectangle() ? AdFormat::Mrec : AdFormat::Banner;
        std::shared_ptr<BannerAdEvents> events = ev;  // the sink keeps them alive while it raises
        slot = n->AddSlot(
            format, s.adUnitId.empty() ? std::string(MediationAdUnits::BANNER) : s.adUnitId,
            [events](Ev e, const AdInfo& info, const AdError& err) {
                // Banners listen to these five events; the full-screen ones, such as Opened or
                // Closed, have no counterpart in BannerAdEvents.
                switch (e) {
                    case Ev::Loaded: events->loaded.Invoke(info); break;
                    case Ev::LoadFailed: events->loadFailed.Invoke(err); break;
                    case Ev::Displayed: events->displayed.Invoke(info); break;
                    case Ev::DisplayFailed: events->displayFailed.Invoke(err, info); break;
                    case Ev::Clicked: events->clicked.Invoke(info); break;
                    default: break;
                }
            },
            s.size, s.position, s.placement);
    }
    ~StandInBannerAd() override {
        if (AdNetworkStandIn* n = Net()) n->RemoveSlot(slot);
    }
    void Load() override {
        if (AdNetworkStandIn* n = Net()) n->Load(slot);
    }
    void Show() override {
        if (AdNetworkStandIn* n = Net()) n->Show(slot);
    }
    void Hide() override {
        if (AdNetworkStandIn* n = Net()) n->Hide(slot);
    }
    bool IsLoaded() const override {
        AdNetworkStandIn* n = Net();
        return n && n->IsLoaded(slot);
    }
    const BannerAdRequest& request() const override { return adRequest; }
    BannerAdEvents& events() override { return *ev; }

private:
    // Null in two cases: the cell itself is gone, or it still exists but the destructor of
    // MediationStandIn has cleared it.
    AdNetworkStandIn* Net() const {
        auto p = net.lock();
        return p ? *p : nullptr;
    }
    std::weak_ptr<AdNetworkStandIn*> net;
    BannerAdRequest adRequest;
    std::shared_ptr<BannerAdEvents> ev;
    uint64_t slot = 0;
};
}  // namespace

MediationStandIn::MediationStandIn(ServiceContext& context)
    : core(std::make_unique<AdNetworkStandIn>(context, KEY)) {
    // The cell holds a plain pointer and does not own the core. Banners keep only a weak reference
    // to it, so they cannot prolong the network's life.
    alive = std::make_shared<AdNetworkStandIn*>(core.get());
    // The sinks capture this, which is why the destructor body destroys the core while the events
    // are still there to be raised.
    interstitialSlot = core->AddSlot(AdFormat::Interstitial, MediationAdUnits::INTERSTITIAL,
                                     [this](Ev e, const AdInfo& i, const AdError& err) { Raise(interstitial, false, e, i, err); });
    rewardedSlot = core->AddSlot(AdFormat::Rewarded, MediationAdUnits::REWARDED_VIDEO,
                                 [this](Ev e, const AdInfo& i, const AdError& err) { Raise(rewarded, true, e, i, err); });
    core->onImpression = [this](const ImpressionData& d) { impressionDataReady.Invoke(d); };
}

MediationStandIn::~MediationStandIn() {
    *alive = nullptr;
    // The cell is cleared first, so a banner call made while the core is being destroyed finds no
    // network.
    core.reset();
}

// Serves both full-screen slots; the caller picks which set of events to raise. Failures pass the
// error, the others the ad info, and a failed show passes both. Banner events are ignored.
void MediationStandIn::Raise(FullscreenAdEvents& e, bool isRewarded, Ev ev, const AdInfo& info, const AdError& err) {
    switch (ev) {
        case Ev::Loaded: e.loaded.Invoke(info); break;
        case Ev::LoadFailed: e.loadFailed.Invoke(err); break;
        case Ev::Opened: e.opened.Invoke(info); break;
        case Ev::ShowFailed: e.showFailed.Invoke(err, info); break;
        case Ev::Clicked: e.clicked.Invoke(info); break;
        case Ev::Rewarded: e.rewarded.Invoke(info); break;
        case Ev::Closed:
            // Listeners hear of the close before the next load is requested.
            e.closed.Invoke(info);
            // Without manual loading the SDK fetches the next rewarded video by itself.
            if (isRewarded && !manualRewarded) core->Load(rewardedSlot);
            break;
        default: break;
    }
}

void MediationStandIn::ValidateIntegration() {
    // Reads the settings at the time of the call. Before Init the key and the unit list are empty,
    // and the log line shows them so.
    AdNetworkSettings n = core->context().settings.Network(KEY);
    std::string units;
    for (auto& u : adUnits) units += (units.empty() ? "" : ", ") + u;
    Debug::Log("Mediation stand-in '" + n.name + "': integration valid; app key '" + appKey + "', ad units [" + units +
               "], rewarded video " + (manualRewarded ? "manual" : "automatic") + " load");
}

void MediationStandIn::SetManualLoadRewardedVideo(bool manual) { manualRewarded = manual; }

// Only the three known names become formats to initialise; any other entry is kept in adUnits for
// the integration log and has no further effect here. A repeated call still replaces the key and
// the list.
void MediationStandIn::Init(const std::string& key, const std::vector<std::string>& units) {
    appKey = key;
    adUnits = units;
    std::vector<AdFormat> formats;
    for (auto& u : units) {
        if (u == MediationAdUnits::REWARDED_VIDEO) formats.push_back(AdFormat::Rewarded);
        else if (u == MediationAdUnits::INTERSTITIAL) formats.push_back(AdFormat::Interstitial);
        else if (u == MediationAdUnits::BANNER) formats.push_back(AdFormat::Banner);
    }
    // exchange returns the old value, so exactly one caller sees false even when two threads call
    // together. Later calls pass their formats on but no callback, which keeps
    // initializationCompleted from being raised a second time.
    if (classicInitAsked.exchange(true)) {
        Debug::LogWarning("Mediation stand-in: Init called again; initialising once");
        core->Initialise(formats, nullptr);
        return;
    }
    core->Initialise(formats, [this](bool ok) {
        if (!ok) return;  // the classic interface has no failure event: it never completes
        initializationCompleted.Invoke();
        // manualRewarded is read when initialisation finishes, not when Init was called, so a
        // change made in between, or by a listener of the event above, still counts.
        if (!manualRewarded) core->Load(rewardedSlot);
    });
}

void MediationStandIn::InitAdUnits(const std::string& key, const std::string&, const std::vector<AdFormat>& formats) {
    // A key already set by Init is kept. The user id is not used.
    if (appKey.empty()) appKey = key;
    core->Initialise(formats, [this](bool ok) {
        if (ok) adUnitInitSucceeded.Invoke();
        else adUnitInitFailed.Invoke(AdError{AD_ERROR_NOT_INITIALISED, "init failed (initFails)"});
    });
}

bool MediationStandIn::IsInitialised() const { return core->initialised(); }

void MediationStandIn::LoadInterstitial() { core->Load(interstitialSlot); }
bool MediationStandIn::IsInterstitialReady() const { return core->IsLoaded(interstitialSlot); }
void MediationStandIn::ShowInterstitial(const std::string& placement) { core->Show(interstitialSlot, placement); }

void MediationStandIn::LoadRewardedVideo() { core->Load(rewardedSlot); }
bool MediationStandIn::IsRewardedVideoAvailable() const { return core->IsLoaded(rewardedSlot); }
void MediationStandIn::ShowRewardedVideo(const std::string& placement) { core->Show(rewardedSlot, placement); }

std::unique_ptr<IBannerAd> MediationStandIn::CreateBannerAd(const BannerAdRequest& request) {
    return std::make_unique<StandInBannerAd>(alive, request);
}

int MediationStandIn::ScreenWidthDp() const { return TestAdScreens::SCREEN_WIDTH_DP; }

// Worked values: 320 dp gives 49.2, rounds to 49 and is raised to 50; 400 gives 61.5 and becomes
// 62; 728 gives 112 and is capped at 90.
int MediationStandIn::MaximalAdaptiveHeight(int widthDp) const {
    // The usual anchored adaptive rule: about width / 6.5, never below a standard banner or above 90.
    return std::clamp(static_cast<int>(std::lround(widthDp / 6.5)), 50, 90);
}

// Tries the interstitial first; the rewarded video is tried only when that returns false, so one
// call closes at most one advert. False means neither was closed.
bool MediationStandIn::CloseShownAdvert() {
    return core->Close(interstitialSlot) || core->Close(rewardedSlot);
}
