/*
 * Turns what happens to the slots of one AdNetworkStandIn into the banner and app-open events the
 * game listens to. Each view or advert has a slot whose sink translates load, click and screen
 * events; impressions arrive apart from these, through OnImpression, which finds the Route with
 * the same adId and calls its impression function. A Route is thus shared between the sink, the
 * view or advert and this class, whose own list holds it weakly. Views and adverts reach the
 * network through a weak pointer to a pointer, so they may outlive it, and their calls to it then
 * do nothing.
 */
#include "engine/services/SecondNetworkStandIn.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"

using Ev = AdNetworkStandIn::Event;
using Route = SecondNetworkStandIn::Route;

namespace {
AdNetworkStandIn* Net(const std::weak_ptr<AdNetworkStandIn*>& w) {
    auto p = w.lock();
    return p ? *p : nullptr;
}

SecondNetworkAdValue ValueOf(const ImpressionData& d) {
    return {static_cast<int64_t>(std::llround(d.revenue * 1e6)), d.currency};
}

// The callbacks it hands out capture the shared events and never `this`, so one still in progress
// while the view is destroyed has a live object to raise on.
class StandInBannerView : public IBannerView {
public:
    StandInBannerView(std::weak_ptr<AdNetworkStandIn*> network, std::shared_ptr<Route> r, const std::string& adUnit,
                      BannerSize size, BannerPosition position)
        : net(std::move(network)), route(std::move(r)), ev(std::make_shared<BannerViewEvents>()) {
        AdNetworkStandIn* n = Net(net);
        if (!n) return;
        std::shared_ptr<BannerViewEvents> events = ev;
        std::weak_ptr<Route> weakRoute = route;
        route->impression = [events](const ImpressionData& d) {
            events->paid.Invoke(ValueOf(d));
            events->impressionRecorded.Invoke();
        };
        AdFormat format = size.IsMediumRectangle() ? AdFormat::Mrec : AdFormat::Banner;
        // The sink holds the events strongly but the route weakly: once the view has gone, a late
        // Loaded no longer has an adId to fill in.
        route->slot = n->AddSlot(
            format, adUnit,
            [events, weakRoute](Ev e, const AdInfo& info, const AdError& err) {
                switch (e) {
                    case Ev::Loaded:
                        if (auto r = weakRoute.lock()) r->adId = info.adId;  // before the impression that may follow
                        events->loaded.Invoke();
                        break;
                    case Ev::LoadFailed: events->loadFailed.Invoke(err); break;
                    case Ev::Clicked: events->clicked.Invoke(); break;
                    default: break;
                }
            },
            size, position);
    }
    ~StandInBannerView() override {
        if (AdNetworkStandIn* n = Net(net)) n->RemoveSlot(route->slot);
    }
    void LoadAd(const SecondNetworkAdRequest& request) override {
        AdNetworkStandIn* n = Net(net);
        if (!n) return;
        {
            // Snapshot reads these two fields under the same lock, possibly while a load is being
            // asked for.
            std::lock_guard g(route->lock);
            route->requests += 1;
            route->lastRequest = request;
        }
        // Any non-empty value of the extra sets the note. A request without it sets an empty one,
        // so the note follows the latest request and not an earlier one.
        n->SetNote(route->slot, request.Extra("collapsible").empty() ? std::string() : std::string("COLLAPSIBLE"));
        n->Load(route->slot);
    }
    void Show() override {
        if (AdNetworkStandIn* n = Net(net)) n->Show(route->slot);
    }
    void Hide() override {
        if (AdNetworkStandIn* n = Net(net)) n->Hide(route->slot);
    }
    void SetPosition(BannerPosition position) override {
        if (AdNetworkStandIn* n = Net(net)) n->SetPosition(route->slot, position);
    }
    bool IsLoaded() const override {
        AdNetworkStandIn* n = Net(net);
        return n && n->IsLoaded(route->slot);
    }
    BannerViewEvents& events() override { return *ev; }

private:
    std::weak_ptr<AdNetworkStandIn*> net;
    std::shared_ptr<Route> route;
    std::shared_ptr<BannerViewEvents> ev;
};

// What one app-open load and the advert it yields have in common. The slot's sink owns it until
// the load is answered, then the StandInAppOpenAd does.
struct AppOpenState {
    std::shared_ptr<Route> route;
    std::shared_ptr<AppOpenAdEvents> events = std::make_shared<AppOpenAdEvents>();
    std::mutex lock;
    ISecondNetworkSdk::AppOpenLoaded done;  // raised once, then cleared
    std::string adUnit;
    uint64_t adId = 0;
};

class StandInAppOpenAd : public IAppOpenAdObject {
public:
    StandInAppOpenAd(std::weak_ptr<AdNetworkStandIn*> network, std::shared_ptr<AppOpenState> s)
        : net(std::move(network)), state(std::move(s)) {}
    // The advert owns its slot from the moment it is made; the failure path of LoadAppOpenAd,
    // which makes no advert, removes the slot itself.
    ~StandInAppOpenAd() override {
        if (AdNetworkStandIn* n = Net(net)) n->RemoveSlot(state->route->slot);
    }
    bool CanShowAd() const override {
        AdNetworkStandIn* n = Net(net);
        return n && n->IsLoaded(state->route->slot);
    }
    void Show() override {
        if (AdNetworkStandIn* n = Net(net)) n->Show(state->route->slot, "app_open");
    }
    std::string ResponseInfo() const override {
        AdNetworkStandIn* n = Net(net);
        return "{\"adNetwork\":\"" + (n ? n->name() : std::string()) + "\",\"adUnit\":\"" + state->adUnit +
               "\",\"adId\":" + std::to_string(state->adId) + "}";
    }
    AppOpenAdEvents& events() override { return *state->events; }

private:
    std::weak_ptr<AdNetworkStandIn*> net;
    std::shared_ptr<AppOpenState> state;
};
}  // namespace

SecondNetworkStandIn::SecondNetworkStandIn(ServiceContext& context)
    : core(std::make_unique<AdNetworkStandIn>(context, KEY)) {
    alive = std::make_shared<AdNetworkStandIn*>(core.get());
    core->onImpression = [this](const ImpressionData& d) { OnImpression(d); };
}

SecondNetworkStandIn::~SecondNetworkStandIn() {
    *alive = nullptr;
    // Goes while lock and routes still exist, because its onImpression handler captures `this` and
    // uses both. A view destroyed during this step finds a null network and skips RemoveSlot.
    core.reset();
}

void SecondNetworkStandIn::AddRoute(const std::shared_ptr<Route>& r) {
    std::lock_guard g(lock);
    // Routes die with their views and adverts; clearing the expired ones on each addition keeps
    // the list from growing for the whole session.
    std::erase_if(routes, [](const std::weak_ptr<Route>& w) { return w.expired(); });
    routes.push_back(r);
}

void SecondNetworkStandIn::OnImpression(const ImpressionData& d) {
    std::shared_ptr<Route> to;
    {
        std::lock_guard g(lock);
        for (auto& w : routes)
            if (auto r = w.lock(); r && r->adId == d.adId) to = r;
    }
    // Called after the lock is released: a paid listener may create another banner or load another
    // advert, and AddRoute would then deadlock on the same mutex. The shared pointer keeps the
    // route alive meanwhile. An impression whose adId matches no live route is dropped.
    if (to && to->impression) to->impression(d);
}

void SecondNetworkStandIn::Initialize(std::function<void(const SecondNetworkInitStatus&)> done) {
    {
        std::lock_guard g(lock);
        initCalls += 1;
    }
    // With initFails the start never completes, so `done` is never raised.
    core->Initialise({AdFormat::Banner, AdFormat::AppOpen}, [done](bool ok) {
        if (ok && done) done({true, "ready"});
    });
}

bool SecondNetworkStandIn::IsInitialised() const { return core->initialised(); }

int SecondNetworkStandIn::initialiseCalls() const {
    std::lock_guard g(lock);
    return initCalls;
}

void SecondNetworkStandIn::SetRaiseAdEventsOnMainThread(bool on) { core->SetRaiseOnMainThread(on); }

std::unique_ptr<IBannerView> SecondNetworkStandIn::CreateBannerView(const std::string& adUnitId, BannerSize size,
                                                                    BannerPosition position) {
    auto route = std::make_shared<Route>();
    auto view = std::make_unique<StandInBannerView>(alive, route, adUnitId, size, position);
    // The constructor has filled in the slot and the impression function by now, and the caller
    // does not yet have the view to call LoadAd on.
    AddRoute(route);
    return view;
}

BannerSize SecondNetworkStandIn::AnchoredAdaptiveBannerSize(int widthDp) const {
    // Height is the width over 6.5, rounded and kept within 50 to 90: 320 gives 49 and so 50, 400
    // gives 62, 728 gives 112 and so 90.
    return BannerSize::Custom(widthDp, std::clamp(static_cast<int>(std::lround(widthDp / 6.5)), 50, 90));
}

int SecondNetworkStandIn::ScreenWidthDp() const { return TestAdScreens::SCREEN_WIDTH_DP; }

void SecondNetworkStandIn::LoadAppOpenAd(const std::string& adUnitId, const SecondNetworkAdRequest& request,
                                         AppOpenLoaded done) {
    auto state = std::make_shared<AppOpenState>();
    state->route = std::make_shared<Route>();
    state->route->lastRequest = request;
    state->route->requests = 1;
    state->done = std::move(done);
    state->adUnit = adUnitId;
    std::shared_ptr<AppOpenAdEvents> events = state->events;
    state->route->impression = [events](const ImpressionData& d) { events->paid.Invoke(ValueOf(d)); };
    std::weak_ptr<AdNetworkStandIn*> weakNet = alive;
    std::weak_ptr<AppOpenState> weakState = state;
    // The slot's sink keeps the state alive until the load has answered; after that the advert does.
    auto keep = std::make_shared<std::shared_ptr<AppOpenState>>(state);
    state->route->slot = core->AddSlot(
        AdFormat::AppOpen, adUnitId, [weakNet, weakState, keep, events](Ev e, const AdInfo& info, const AdError& err) {
            // Holds the state to the end of this call, so the steps after keep->reset() can still
            // use it.
            std::shared_ptr<AppOpenState> s = weakState.lock();
            switch (e) {
                case Ev::Loaded:
                case Ev::LoadFailed: {
                    if (!s) return;
                    AppOpenLoaded answer;
                    {
                        std::lock_guard g(s->lock);
                        // Takes `done` out under the lock, so a second load event finds it empty
                        // and returns: the caller is answered once. The call itself is made later,
                        // off the lock.
                        answer = std::exchange(s->done, nullptr);
                        s->adId = info.adId;
                    }
                    if (!answer) return;
                    if (e == Ev::Loaded) {
                        // Set before the caller gets the advert and can show it, so that
                        // OnImpression can match the impression to this route.
                        s->route->adId = info.adId;
                        auto ad = std::make_shared<StandInAppOpenAd>(weakNet, s);
                        // Every copy of the sink shares this one inner pointer. Left set, it would
                        // hold the state for as long as the slot keeps its sink, even after the
                        // advert was dropped.
                        keep->reset();
                        answer(ad, {});
                    } else {
                        if (AdNetworkStandIn* n = Net(weakNet)) n->RemoveSlot(s->route->slot);
                        keep->reset();
                        answer(nullptr, err);
                    }
                    break;
                }
                case Ev::Opened: events->fullScreenContentOpened.Invoke(); break;
                case Ev::Closed: events->fullScreenContentClosed.Invoke(); break;
                case Ev::ShowFailed: events->fullScreenContentFailed.Invoke(err); break;
                default: break;
            }
        });
    AddRoute(state->route);
    // Comes last because the answer needs the rest in place: the failure path removes route->slot,
    // and an impression is looked up among the routes.
    core->Load(state->route->slot);
}

nlohmann::json SecondNetworkStandIn::Snapshot() const {
    nlohmann::json out = core->Snapshot();
    std::vector<std::shared_ptr<Route>> live;
    {
        std::lock_guard g(lock);
        // Strong pointers are gathered first, so the class lock is already released when each
        // route's own lock is taken below.
        for (auto& w : routes)
            if (auto r = w.lock()) live.push_back(r);
    }
    for (auto& b : out["banners"]) {
        for (auto& r : live) {
            if (b["id"].get<uint64_t>() != r->slot) continue;
            std::lock_guard g(r->lock);
            nlohmann::json extras = nlohmann::json::object();
            // A JSON object has one value for each key, so of a repeated extra the last one added
            // stays.
            for (auto& [k, v] : r->lastRequest.extras) extras[k] = v;
            b["requests"] = r->requests;
            b["extras"] = extras;
        }
    }
    out["initialiseCalls"] = initialiseCalls();
    return out;
}

bool SecondNetworkStandIn::CloseShownAdvert() {
    std::vector<uint64_t> slots;
    {
        std::lock_guard g(lock);
        for (auto& w : routes)
            if (auto r = w.lock()) slots.push_back(r->slot);
    }
    // Tries the slots of banners and adverts alike and stops at the first that Close accepts. It
    // works on copied ids with the lock released, so anything Close sets off on this thread may
    // call AddRoute or OnImpression.
    for (uint64_t s : slots)
        if (core->Close(s)) return true;
    return false;
}
