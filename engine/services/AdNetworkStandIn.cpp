/*
 * Simulates an ad network: requests change slot state under one lock, and their answers are posted
 * as tasks to the network's SDK thread. Each task looks its slot up again by id, checks that the
 * request still holds, collects what to raise, and raises it once the lock is released, because a
 * sink may call straight back in and the mutex is not recursive. The adverts on screen are a
 * separate, main-thread layer: SyncViews compares the slots with the views and creates or destroys
 * views until they agree. It runs on the ticker and directly after main-thread changes that should
 * be seen at once.
 */
#include "engine/services/AdNetworkStandIn.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"
#include "engine/ui/EventSystem.h"

using nlohmann::json;

// The random stream starts from the settings' seed, so the same loads in the same order get the
// same fill results.
AdNetworkStandIn::AdNetworkStandIn(ServiceContext& context, std::string key)
    : services(context), networkKey(std::move(key)), rng(context.settings.seed()) {
    // The thread is made before the ticker is added, because SyncViews passes delivery settings on
    // to it.
    sdkThread = std::make_unique<SdkThread>(networkKey + "-sdk", &services.clock, services.settings.delivery());
    ticker = services.AddTicker([this] { SyncViews(); });
}

AdNetworkStandIn::~AdNetworkStandIn() {
    // The ticker goes first: its callback uses sdkThread and views, which are taken apart next.
    // The thread follows, since its tasks capture this and use the lock and the slots.
    services.RemoveTicker(ticker);
    sdkThread.reset();
    // Adverts still on screen go with their network; at exit the world has gone already.
    if (services.IsMainThread() && World::Current())
        for (auto& [id, v] : views) DestroyView(v);
}

std::string AdNetworkStandIn::name() const { return services.settings.Network(networkKey).name; }

void AdNetworkStandIn::SetRaiseOnMainThread(bool on) {
    std::lock_guard g(lock);
    raiseOnMainThread = on;
}

// Call with the lock held and drop the pointer when it is released. The map keeps a slot's address
// steady while others are added, but RemoveSlot ends it. Null means the slot is gone, which
// callers treat as nothing to do.
AdNetworkStandIn::Slot* AdNetworkStandIn::Find(uint64_t id) {
    auto it = slots.find(id);
    return it == slots.end() ? nullptr : &it->second;
}

const AdNetworkStandIn::Slot* AdNetworkStandIn::Find(uint64_t id) const {
    auto it = slots.find(id);
    return it == slots.end() ? nullptr : &it->second;
}

// A full-screen slot can hold two ads at once, the one on screen and the next one already loaded.
// With ad 4 showing and ad 5 loaded, shown = true reports 4 and false reports 5.
AdInfo AdNetworkStandIn::InfoOf(const Slot& s, bool shown) const {
    AdInfo info;
    info.format = s.format;
    info.adNetwork = services.settings.Network(networkKey).name;
    info.adUnit = s.adUnit;
    info.instanceName = std::string("standin-") + AdFormatKey(s.format);
    info.placement = s.placement;
    info.adId = shown ? s.shownAdId : s.adId;
    info.revenue = shown ? s.shownRevenue : s.adRevenue;
    return info;
}

// The ad, revenue and placement come from the caller, because a full-screen show reports the ad it
// took over while a banner reports its loaded one.
ImpressionData AdNetworkStandIn::ImpressionOf(const Slot& s, uint64_t adId, double revenue,
                                              const std::string& placement) const {
    ImpressionData d;
    d.format = s.format;
    d.adNetwork = services.settings.Network(networkKey).name;
    d.adUnit = s.adUnit;
    d.instanceName = std::string("standin-") + AdFormatKey(s.format);
    d.placement = placement;
    d.revenue = revenue;
    d.adId = adId;
    return d;
}

// Call without the lock: this takes it to read the flag, and fn may run right here. Callers are
// already in a task of the SDK thread, so running fn directly raises it there.
void AdNetworkStandIn::Deliver(std::function<void()> fn) {
    bool onMain;
    {
        std::lock_guard g(lock);
        onMain = raiseOnMainThread;
    }
    if (onMain) services.mainThread.Post(std::move(fn));
    else fn();
}

// Call without the lock. Slot events go out before impressions, and each closure takes its own
// copy, because a delivery through the dispatcher can run after these vectors are gone.
void AdNetworkStandIn::RaiseAll(std::vector<Raised>& raised, std::vector<ImpressionData>& impressions) {
    for (auto& r : raised)
        if (r.sink) Deliver([r] { r.sink(r.event, r.info, r.error); });
    std::function<void(const ImpressionData&)> report;
    {
        std::lock_guard g(lock);
        report = onImpression;
    }
    if (report)
        for (auto& d : impressions) Deliver([report, d] { report(d); });
}

void AdNetworkStandIn::OnMainThreadCall() { services.EnsureDriven(); }

// --- initialisation -------------------------------------------------------------------------

void AdNetworkStandIn::Initialise(const std::vector<AdFormat>& given, std::function<void(bool)> done) {
    OnMainThreadCall();
    std::lock_guard g(lock);
    for (AdFormat f : given) {
        formats.insert(f);
        if (f == AdFormat::Banner) formats.insert(AdFormat::Mrec);
    }
    if (initialisedFlag) {
        // Posted instead of called, since the lock is held here and done may call back into this
        // object.
        if (done) sdkThread->Post([this, done] { Deliver([done] { done(true); }); });
        return;
    }
    if (done) initWaiters.push_back(std::move(done));
    if (initialising) return;
    initialising = true;
    sdkThread->PostAfter(services.settings.Network(networkKey).initDelay, [this] { FinishInit(); });
}

void AdNetworkStandIn::FinishInit() {
    // Read when the delay has run out, so a change of initFails during the wait still counts.
    bool ok = !services.settings.Network(networkKey).initFails;
    std::vector<std::function<void(bool)>> waiters;
    {
        std::lock_guard g(lock);
        initialising = false;
        initialisedFlag = ok;
        // Swapped out so that a waiter calling Initialise again adds to a fresh list, not to the
        // one being walked.
        waiters.swap(initWaiters);
    }
    if (!ok) Debug::LogWarning("Ad network '" + networkKey + "': initialisation failed (initFails)");
    for (auto& w : waiters) Deliver([w, ok] { w(ok); });
}

bool AdNetworkStandIn::initialised() const {
    std::lock_guard g(lock);
    return initialisedFlag;
}

// --- slots ----------------------------------------------------------------------------------

uint64_t AdNetworkStandIn::AddSlot(AdFormat format, std::string adUnit, Sink sink, BannerSize size,
                                   BannerPosition position, std::string placement) {
    OnMainThreadCall();
    std::lock_guard g(lock);
    Slot s;
    // Ids start at 1 and are not handed out again, so a late task for a removed slot finds nothing
    // instead of hitting a newer slot.
    s.id = ++lastSlot;
    s.format = format;
    s.adUnit = std::move(adUnit);
    s.sink = std::move(sink);
    s.size = size;
    s.position = position;
    s.placement = std::move(placement);
    slots[s.id] = std::move(s);
    return lastSlot;
}

// Events still queued for the slot find it missing when they run and are dropped without a
// callback. On the main thread its advert goes at once, otherwise at the next tick.
void AdNetworkStandIn::RemoveSlot(uint64_t id) {
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (s && s->rewardTask) sdkThread->Cancel(s->rewardTask);
        slots.erase(id);
    }
    if (services.IsMainThread()) SyncViews();
}

// Returns the task's id for Cancel. Callers may hold the lock, as the task takes it itself when it
// runs. Sink, ad and placement are read from the slot at that moment, after update has run; if
// update returns false, nothing is raised.
uint64_t AdNetworkStandIn::PostEvent(uint64_t id, double delay, Event event, AdError error,
                                     std::function<bool(Slot&)> update) {
    return sdkThread->PostAfter(delay, [this, id, event, error, update] {
        std::vector<Raised> raised;
        std::vector<ImpressionData> none;
        {
            std::lock_guard g(lock);
            Slot* s = Find(id);
            if (!s || (update && !update(*s))) return;
            raised.push_back({s->sink, event, InfoOf(*s, UsesShownAd(*s, event)), error});
        }
        RaiseAll(raised, none);
    });
}

// Decides the outcome now and delivers it after the latency. Every call for an existing slot
// counts in loads, including one that joins a running load, so loads can exceed loaded plus
// loadFailed.
void AdNetworkStandIn::Load(uint64_t id) {
    OnMainThreadCall();
    std::lock_guard g(lock);
    Slot* s = Find(id);
    if (!s) return;
    s->counters.loads += 1;
    if (s->loading) return;  // joins the load in flight: one answer for both
    if (IsFullscreen(s->format) && s->loaded) {
        // The comma expression counts the event and then yields true, which lets it through. No
        // new ad is made: the slot keeps its ad id.
        PostEvent(id, 0, Event::Loaded, {}, [](Slot& s) { return ++s.counters.loaded, true; });
        return;
    }
    AdFormatSettings fs = services.settings.Format(networkKey, s->format);
    AdError planned;
    double delay = fs.latency;
    // The order of the checks matters: an injected failure is used up only by a load that passed
    // the initialisation check, and a random number is drawn only when no failure was injected.
    if (!initialisedFlag || !formats.count(s->format)) {
        planned = {AD_ERROR_NOT_INITIALISED,
                   initialisedFlag ? std::string(AdFormatKey(s->format)) + " was not initialised" : "init not completed"};
        delay = 0;
    } else if (services.settings.ConsumeFailure(networkKey, s->format, "failLoads")) {
        // The draw lies from 0 up to 1. With fill 0.6 a draw of 0.7 gives no fill and 0.3
        // succeeds; fill 0 fails every time, since no draw is below 0.
        planned = {AD_ERROR_LOAD_FAILED, "load failed (failLoads)"};
    } else if (!(std::uniform_real_distribution<double>(0, 1)(rng) < fs.fill)) {
        planned = {AD_ERROR_NO_FILL, "no fill"};
    }
    s->loading = true;
    uint64_t seq = ++s->loadSeq;
    // The revenue is captured here, so changing the settings during the latency does not alter an
    // ad already requested.
    sdkThread->PostAfter(delay, [this, id, seq, planned, revenue = fs.revenue] { FinishLoad(id, seq, planned, revenue); });
}

// On failure the slot's earlier ad is left as it is: a banner whose refresh fails keeps showing
// the old one.
void AdNetworkStandIn::FinishLoad(uint64_t id, uint64_t seq, AdError error, double revenue) {
    std::vector<Raised> raised;
    std::vector<ImpressionData> impressions;
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (!s || s->loadSeq != seq || !s->loading) return;
        s->loading = false;
        // Reachability is judged when the load ends, not when it was asked for. A failure already
        // planned keeps its own error.
        if (!error.code && !services.settings.reachable()) error = {AD_ERROR_NO_INTERNET, "network not reachable"};
        if (error.code) {
            s->counters.loadFailed += 1;
            raised.push_back({s->sink, Event::LoadFailed, InfoOf(*s, false), error});
        } else {
            s->loaded = true;
            // Ad ids count across all slots of the network, so a new ad differs from the slot's
            // previous one, which is how SyncViews and the impression count notice the change.
            s->adId = ++lastAdId;
            s->adRevenue = revenue;
            s->counters.loaded += 1;
            raised.push_back({s->sink, Event::Loaded, InfoOf(*s, false), {}});
            // A waiting or refreshing banner is displayed in the same step, with Loaded queued
            // ahead of Displayed. If the display fails, displayed stays false and SyncViews takes
            // the old advert down.
            if (!IsFullscreen(s->format) && s->visible) {
                s->displayed = false;  // the new ad replaces the one on screen
                Display(*s, raised, impressions);
            }
        }
    }
    RaiseAll(raised, impressions);
}

bool AdNetworkStandIn::IsLoaded(uint64_t id) const {
    std::lock_guard g(lock);
    const Slot* s = Find(id);
    return s && s->loaded;
}

bool AdNetworkStandIn::IsShowing(uint64_t id) const {
    std::lock_guard g(lock);
    const Slot* s = Find(id);
    return s && (IsFullscreen(s->format) ? s->showing : s->displayed);
}

void AdNetworkStandIn::Display(Slot& s, std::vector<Raised>& raised, std::vector<ImpressionData>& impressions) {
    if (services.settings.ConsumeFailure(networkKey, s.format, "failShows")) {
        s.counters.showFailed += 1;
        raised.push_back({s.sink, Event::DisplayFailed, InfoOf(s, false), {AD_ERROR_SHOW_FAILED, "display failed (failShows)"}});
        return;
    }
    s.displayed = true;
    s.counters.shown += 1;
    raised.push_back({s.sink, Event::Displayed, InfoOf(s, false), {}});
    // An impression counts once per ad, not per display. Ad 7 shown, hidden and shown again gives
    // shown 2 and impressions 1; ad 8 then adds the second impression.
    if (s.impressionFor != s.adId) {
        s.impressionFor = s.adId;
        s.counters.impressions += 1;
        s.counters.revenue += s.adRevenue;
        impressions.push_back(ImpressionOf(s, s.adId, s.adRevenue, s.placement));
    }
}

void AdNetworkStandIn::ShowBanner(Slot& s) {
    // Recorded even without an ad, so that FinishLoad displays the ad when it arrives.
    s.visible = true;
    if (!s.loaded || s.displayed) return;
    uint64_t id = s.id;
    sdkThread->Post([this, id] {
        std::vector<Raised> raised;
        std::vector<ImpressionData> impressions;
        {
            std::lock_guard g(lock);
            Slot* s = Find(id);
            // Checked again because the banner may have been hidden, removed or already displayed
            // by a finished load since the task was posted.
            if (!s || !s->visible || !s->loaded || s->displayed) return;
            Display(*s, raised, impressions);
        }
        RaiseAll(raised, impressions);
    });
}

void AdNetworkStandIn::Show(uint64_t id, const std::string& placement) {
    OnMainThreadCall();
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (!s) return;
        if (!IsFullscreen(s->format)) {
            ShowBanner(*s);
        } else {
            s->placement = placement;
            AdError fail;
            // Only one full-screen advert can be up per network, and this slot's own running show
            // counts too. The failures are tried in order, so an injected one is used up only by a
            // show that would otherwise succeed.
            bool another = std::any_of(slots.begin(), slots.end(), [](auto& kv) { return kv.second.showing; });
            if (another) {
                fail = {AD_ERROR_ALREADY_SHOWING, "another advert is on screen"};
            } else if (!s->loaded) {
                fail = {AD_ERROR_NOT_LOADED, "no ads to show"};
            } else if (services.settings.ConsumeFailure(networkKey, s->format, "failShows")) {
                fail = {AD_ERROR_SHOW_FAILED, "show failed (failShows)"};
                s->loaded = false;  // the ad is spent
            }
            if (fail.code) {
                PostEvent(id, 0, Event::ShowFailed, fail, [](Slot& s) { return ++s.counters.showFailed, true; });
            } else {
                AdFormatSettings fs = services.settings.Format(networkKey, s->format);
                // The ad moves from the loaded fields to the shown ones. This frees the slot to
                // load its next ad while this one is on screen, without changing what Clicked,
                // Rewarded and Closed report.
                s->loaded = false;
                s->showing = true;
                s->showSeq += 1;
                s->shownAdId = s->adId;
                s->shownRevenue = s->adRevenue;
                s->shownAt = services.clock.Now();
                s->countdown = s->format == AdFormat::Rewarded ? fs.countdown : 0;
                s->rewardEarned = false;
                uint64_t seq = s->showSeq;
                PostEvent(id, 0, Event::Opened, {}, [](Slot& s) { return ++s.counters.shown, true; });
                // Built now and captured by value, so a later show with another placement cannot
                // change this impression.
                ImpressionData imp = ImpressionOf(*s, s->shownAdId, s->shownRevenue, placement);
                sdkThread->Post([this, id, imp] {
                    std::vector<Raised> none;
                    std::vector<ImpressionData> impressions{imp};
                    {
                        std::lock_guard g(lock);
                        Slot* s = Find(id);
                        if (!s) return;
                        s->counters.impressions += 1;
                        s->counters.revenue += imp.revenue;
                    }
                    RaiseAll(none, impressions);
                });
                if (s->format == AdFormat::Rewarded) {
                    // The show must still be the same one when the countdown runs out.
                    s->rewardTask = PostEvent(id, s->countdown, Event::Rewarded, {}, [seq](Slot& s) {
                        if (!s.showing || s.showSeq != seq || s.rewardEarned) return false;
                        s.rewardEarned = true;
                        s.rewardTask = 0;
                        s.counters.rewarded += 1;
                        return true;
                    });
                }
            }
        }
    }
    // Outside the block above, because SyncViews takes the lock itself.
    if (services.IsMainThread()) SyncViews();
}

void AdNetworkStandIn::Hide(uint64_t id) {
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (!s || IsFullscreen(s->format)) return;
        s->visible = false;
        // The ad stays loaded, so the next Show displays it again without a second impression.
        // Hiding raises no event.
        s->displayed = false;
    }
    if (services.IsMainThread()) SyncViews();
}

void AdNetworkStandIn::SetNote(uint64_t id, std::string note) {
    std::lock_guard g(lock);
    // SyncViews hands the note over only when it makes a view, so one already up keeps its old
    // line.
    if (Slot* s = Find(id)) s->note = std::move(note);
}

void AdNetworkStandIn::SetPosition(uint64_t id, BannerPosition position) {
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (!s || IsFullscreen(s->format) || s->position == position) return;
        s->position = position;
    }
    if (!services.IsMainThread()) return;
    // SyncViews keeps a view as long as its ad id matches, so a move alone would not be noticed;
    // the view has to be dropped here.
    if (auto it = views.find(id); it != views.end()) {  // drawn anew at its new place
        DestroyView(it->second);
        views.erase(it);
    }
    SyncViews();
}

void AdNetworkStandIn::Click(uint64_t id) {
    std::lock_guard g(lock);
    Slot* s = Find(id);
    if (!s || !(IsFullscreen(s->format) ? s->showing : s->displayed)) return;
    // The click is counted when the event is raised, not at the tap.
    PostEvent(id, 0, Event::Clicked, {}, [](Slot& s) { return ++s.counters.clicked, true; });
}

bool AdNetworkStandIn::Close(uint64_t id) {
    {
        std::lock_guard g(lock);
        Slot* s = Find(id);
        if (!s || !IsFullscreen(s->format) || !s->showing) return false;
        // Clearing this also stops a reward task that has already started and is waiting for the
        // lock: its check of showing fails, and nothing is paid.
        s->showing = false;  // a reward still due is not paid
        if (s->rewardTask) sdkThread->Cancel(s->rewardTask);
        s->rewardTask = 0;
        PostEvent(id, 0, Event::Closed, {}, [](Slot& s) { return ++s.counters.closed, true; });
    }
    if (services.IsMainThread()) SyncViews();
    return true;
}

// --- the adverts on screen -------------------------------------------------------------------

void AdNetworkStandIn::DestroyView(View& v) {
    TestAdView* view = v.view.Get();
    v.view.Reset();
    if (!view) return;
    // The handlers capture this network and the object lives on until the frame's end, so they are
    // cut off first.
    view->onClose = nullptr;
    view->onClick = nullptr;
    view->gameObject->SetActive(false);  // gone from taps and snapshots at once; destroyed at the frame's end
    Destroy(view->gameObject);
}

// Does nothing off the main thread or without a world, so callers elsewhere rely on the next tick.
void AdNetworkStandIn::SyncViews() {
    if (!services.IsMainThread() || !World::Current()) return;
    if (uint64_t rev = services.settings.revision(); rev != settingsSeen) {
        settingsSeen = rev;
        sdkThread->SetDelivery(services.settings.delivery());
    }
    struct Want {
        uint64_t id;
        TestAdLook look;
        bool countdown;
        double secondsLeft;
        bool earned;
    };
    // The wanted adverts are copied under the lock, and views are made or destroyed after it is
    // released, since the views' handlers lead to Close and Click, which take it.
    std::vector<Want> wanted;
    std::string network = name();
    {
        std::lock_guard g(lock);
        double now = services.clock.Now();
        for (auto& [id, s] : slots) {
            bool full = IsFullscreen(s.format);
            if (full ? !s.showing : !(s.visible && s.displayed)) continue;
            // With shownAt 10, countdown 5 and now 12, 3 seconds are left. The value goes below
            // zero once the countdown has passed.
            Want w{id, {}, s.format == AdFormat::Rewarded, s.shownAt + s.countdown - now, s.rewardEarned};
            w.look.format = s.format;
            w.look.network = network;
            w.look.placement = s.placement;
            w.look.adUnit = s.adUnit;
            w.look.adId = full ? s.shownAdId : s.adId;
            w.look.revenue = full ? s.shownRevenue : s.adRevenue;
            w.look.size = s.size;
            w.look.position = s.position;
            w.look.note = s.note;
            wanted.push_back(std::move(w));
        }
    }
    for (auto it = views.begin(); it != views.end();) {
        // A view survives only for the same slot and the same ad. When a banner goes from ad 7 to
        // ad 8, its view is destroyed here and made anew below.
        bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const Want& w) {
            return w.id == it->first && w.look.adId == it->second.adId;
        });
        if (keep && it->second.view) {
            ++it;
            continue;
        }
        DestroyView(it->second);
        it = views.erase(it);
    }
    for (const Want& w : wanted) {
        View& v = views[w.id];
        if (!v.view) {
            TestAdView* view = IsFullscreen(w.look.format) ? TestAdScreens::ShowFullscreen(w.look)
                                                          : TestAdScreens::ShowBanner(w.look);
            // The empty entry stays behind, is erased by the next sync and tried again.
            if (!view) continue;
            uint64_t id = w.id;
            view->onClose = [this, id] { Close(id); };
            view->onClick = [this, id] { Click(id); };
            v.view = view;
            v.adId = w.look.adId;
        }
        if (w.countdown) v.view->SetCountdown(w.secondsLeft, w.earned);
    }
}

std::string AdNetworkStandIn::ShownAdvertPath() const {
    // Show allows one full-screen advert at a time, so the first match is the answer. The views
    // are read without the lock because only the main thread uses them.
    for (auto& [id, v] : views)
        if (TestAdView* view = v.view.Get(); view && IsFullscreen(view->look.format))
            return HierarchyPath(view->gameObject);
    return {};
}

json AdNetworkStandIn::Snapshot() const {
    auto counters = [](const Counters& c) {
        return json{{"loads", c.loads},   {"loaded", c.loaded},   {"loadFailed", c.loadFailed},
                    {"shown", c.shown},   {"showFailed", c.showFailed}, {"clicked", c.clicked},
                    {"closed", c.closed}, {"rewarded", c.rewarded}, {"impressions", c.impressions},
                    {"revenue", c.revenue}};
    };
    std::string network = name();
    std::lock_guard g(lock);
    json out{{"name", network}, {"initialised", initialisedFlag}, {"initialising", initialising}};
    json formatList = json::array();
    for (AdFormat f : formats) formatList.push_back(AdFormatKey(f));
    out["formats"] = formatList;
    json full = json::object(), banners = json::array(), showing = nullptr;
    // The totals are summed over the slots that exist now; a removed slot takes its counts with
    // it.
    int impressions = 0;
    double revenue = 0;
    double now = services.clock.Now();
    for (auto& [id, s] : slots) {
        impressions += s.counters.impressions;
        revenue += s.counters.revenue;
        json j{{"adUnit", s.adUnit}, {"loading", s.loading}, {"loaded", s.loaded}, {"adId", s.adId},
               {"counters", counters(s.counters)}};
        if (IsFullscreen(s.format)) {
            j["showing"] = s.showing;
            j["placement"] = s.placement;
            if (s.showing) {
                json sh{{"format", AdFormatKey(s.format)}, {"placement", s.placement}, {"adId", s.shownAdId},
                        {"seconds", now - s.shownAt}};
                if (s.format == AdFormat::Rewarded) {
                    // Held at 0 once the countdown is over: shownAt 10, countdown 5 and now 17
                    // would give -2.
                    sh["secondsLeft"] = std::max(0.0, s.shownAt + s.countdown - now);
                    sh["rewardEarned"] = s.rewardEarned;
                }
                showing = sh;
            }
            // Keyed by format: of two slots with the same format, the one with the higher id is
            // kept.
            full[AdFormatKey(s.format)] = j;
        } else {
            j["id"] = id;
            j["format"] = AdFormatKey(s.format);
            j["position"] = BannerPositionKey(s.position);
            j["size"] = {s.size.width, s.size.height};
            j["placement"] = s.placement;
            j["visible"] = s.visible;
            j["displayed"] = s.displayed;
            banners.push_back(j);
        }
    }
    out["fullscreen"] = full;
    out["banners"] = banners;
    out["showing"] = showing;
    out["impressions"] = impressions;
    out["revenue"] = revenue;
    return out;
}
