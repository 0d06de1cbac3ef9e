#pragma once
// The ad network behind every stand-in SDK (the mediation network now, the other networks later):
// initialisation after a delay, loads with fill rate, latency and injected failures from the
// settings (networks.<key>.<format>), full-screen test adverts with their close button and the
// rewarded countdown, banners and MRECs, impressions with revenue, counters for the snapshot.
// An SDK facade owns one and turns its events into the SDK's own.
//
// "Slots" are what can hold an ad: one per full-screen format, one per banner object. Every
// event of a slot goes to its sink on the network's SDK thread (or through the context's
// dispatcher on the main thread, for a network told to raise its events there). Outcomes, each
// raised exactly once per request:
//   Load  -> Loaded | LoadFailed          (a load joins one already in flight; a full-screen
//                                          slot already loaded answers Loaded again)
//   Show  -> Opened [Rewarded] Closed     (closed by its close button; Rewarded once the
//                                          countdown ran out, never when closed before)
//         |  ShowFailed                   (not loaded, another advert on screen, failShows)
//   banner Show while loaded -> Displayed | DisplayFailed; a tap on an advert -> Clicked
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/services/AdTypes.h"

class SdkThread;
class ServiceContext;
class TestAdView;

class AdNetworkStandIn {
public:
    enum class Event { Loaded, LoadFailed, Opened, ShowFailed, Clicked, Rewarded, Closed, Displayed, DisplayFailed };
    using Sink = std::function<void(Event, const AdInfo&, const AdError&)>;

    AdNetworkStandIn(ServiceContext& context, std::string key);  // key: its entry under "networks"
    ~AdNetworkStandIn();  // the SDK thread stops; nothing is raised after this returns
    AdNetworkStandIn(const AdNetworkStandIn&) = delete;
    AdNetworkStandIn& operator=(const AdNetworkStandIn&) = delete;

    const std::string& key() const { return networkKey; }
    std::string name() const;  // the settings' name, shown on its adverts
    SdkThread& thread() { return *sdkThread; }
    ServiceContext& context() { return services; }
    void SetRaiseOnMainThread(bool on);  // events through the dispatcher instead of the SDK thread

    // Enables `formats` (Banner enables MREC too) and asks for initialisation. `done(ok)` is raised
    // once initDelay has passed (soon, when already initialised); ok is false when initFails.
    void Initialise(const std::vector<AdFormat>& formats, std::function<void(bool ok)> done);
    bool initialised() const;

    // Any thread unless marked.
    uint64_t AddSlot(AdFormat format, std::string adUnit, Sink sink, BannerSize size = {},
                     BannerPosition position = BannerPosition::Bottom, std::string placement = {});
    void RemoveSlot(uint64_t slot);  // main thread when it may be on screen
    void Load(uint64_t slot);
    bool IsLoaded(uint64_t slot) const;
    bool IsShowing(uint64_t slot) const;  // full screen: on screen; banner: displayed
    // Full screen: puts the test advert up (at once on the main thread, else at the next tick).
    // Banner: shown while it has an ad; `placement` is ignored (the banner's own is used).
    void Show(uint64_t slot, const std::string& placement = {});
    void Hide(uint64_t slot);   // banners
    // A banner's line on its test advert ("COLLAPSIBLE"); its next ad shows it.
    void SetNote(uint64_t slot, std::string note);
    void SetPosition(uint64_t slot, BannerPosition position);  // banners; main thread
    void Click(uint64_t slot);  // a tap on the advert
    bool Close(uint64_t slot);  // its close button; false when it is not on screen

    // Raised for every impression (a full-screen advert opening, a banner's ad first displayed).
    std::function<void(const ImpressionData&)> onImpression;

    nlohmann::json Snapshot() const;
    // Path of the full-screen advert on screen ("SdkTestAds/Rewarded"), "" when none. Main thread.
    std::string ShownAdvertPath() const;

    // Main thread: brings the adverts on screen in line with the slots; every Tick runs it.
    void SyncViews();

private:
    struct Counters {
        int loads = 0, loaded = 0, loadFailed = 0, shown = 0, showFailed = 0, clicked = 0, closed = 0,
            rewarded = 0, impressions = 0;
        double revenue = 0;
    };
    struct Slot {
        uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnit;
        Sink sink;
        BannerSize size;
        BannerPosition position = BannerPosition::Bottom;
        std::string placement;    // a banner's own; a full-screen slot's last show
        std::string note;         // banner: shown on its test advert
        bool loading = false;
        uint64_t loadSeq = 0;     // a removed or replaced load is ignored when it finishes
        bool loaded = false;
        uint64_t adId = 0;        // the loaded ad
        double adRevenue = 0;
        bool visible = false;     // banner: wanted on screen
        bool displayed = false;   // banner: on screen with its ad
        uint64_t impressionFor = 0;  // banner: the ad whose impression was counted
        bool showing = false;     // full screen: on screen
        uint64_t showSeq = 0;
        uint64_t shownAdId = 0;
        double shownRevenue = 0;
        double shownAt = 0, countdown = 0;
        bool rewardEarned = false;
        uint64_t rewardTask = 0;
        Counters counters;
    };
    struct View {
        Handle<TestAdView> view;
        uint64_t adId = 0;
    };
    struct Raised {  // one callback to raise once the lock is released
        Sink sink;
        Event event;
        AdInfo info;
        AdError error;
    };

    static bool IsFullscreen(AdFormat f) { return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::AppOpen; }
    Slot* Find(uint64_t id);
    const Slot* Find(uint64_t id) const;
    AdInfo InfoOf(const Slot& s, bool shown) const;
    ImpressionData ImpressionOf(const Slot& s, uint64_t adId, double revenue, const std::string& placement) const;
    void Deliver(std::function<void()> fn);
    void RaiseAll(std::vector<Raised>& raised, std::vector<ImpressionData>& impressions);
    // Posts one callback of a slot: `update` runs under the lock when it is raised and may veto it.
    uint64_t PostEvent(uint64_t slot, double delay, Event event, AdError error, std::function<bool(Slot&)> update);
    // Events of the ad on screen carry its id; the others the loaded ad's.
    static bool UsesShownAd(const Slot& s, Event e) {
        return IsFullscreen(s.format) && (e == Event::Opened || e == Event::Clicked || e == Event::Rewarded || e == Event::Closed);
    }
    void FinishLoad(uint64_t slot, uint64_t seq, AdError planned, double revenue);
    void FinishInit();
    void Display(Slot& s, std::vector<Raised>& raised, std::vector<ImpressionData>& impressions);  // lock held
    void ShowBanner(Slot& s);  // lock held, from the main thread or an SDK thread
    void DestroyView(View& v);
    void OnMainThreadCall();

    ServiceContext& services;
    std::string networkKey;
    mutable std::mutex lock;
    std::map<uint64_t, Slot> slots;
    uint64_t lastSlot = 0;
    uint64_t lastAdId = 0;
    std::set<AdFormat> formats;
    bool initialisedFlag = false, initialising = false;
    std::vector<std::function<void(bool)>> initWaiters;
    bool raiseOnMainThread = false;
    std::mt19937 rng;
    std::map<uint64_t, View> views;  // main thread only
    int ticker = 0;
    uint64_t settingsSeen = ~0ull;
    std::unique_ptr<SdkThread> sdkThread;
};
