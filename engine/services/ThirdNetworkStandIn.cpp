/*
 * Presents one AdNetworkStandIn as loader and advert objects with events of their own. Each loader
 * gets a slot in the network and a LoaderState shared with the adverts it loads; the slot's sink
 * sends load results to the loader and screen events to the advert held in `current`. Impressions
 * arrive for the network as a whole and are matched by advert number. Loaders and adverts reach
 * the network only through a weak handle, so once it has been destroyed their calls do nothing.
 */
#include "engine/services/ThirdNetworkStandIn.h"

#include <nlohmann/json.hpp>

#include "engine/services/ServiceContext.h"

using Ev = AdNetworkStandIn::Event;

namespace {
// Null in two cases: the shared holder has gone, or it still exists but the destructor has already
// cleared the pointer inside it.
AdNetworkStandIn* Net(const std::weak_ptr<AdNetworkStandIn*>& w) {
    auto p = w.lock();
    return p ? *p : nullptr;
}
}  // namespace

// Held strongly by the loader and its adverts, and weakly by the network's sink and the `loaders`
// list, so it lives until the last of the former goes. `lock` guards current, requests and
// lastAdUnit; `raising` guards owner.
struct ThirdNetworkStandIn::LoaderState {
    uint64_t slot = 0;
    std::mutex lock;
    std::shared_ptr<ThirdNetworkAppOpenEvents> current;  // the events of the ad last loaded
    // Number of the latest advert loaded. Atomic because the sink writes it and the impression
    // handler reads it without taking `lock`.
    std::atomic<uint64_t> adId{0};
    int requests = 0;
    std::string lastAdUnit;
    // The loader whose events the slot raises; null once it has gone. Held while raising, so the
    // loader's destructor waits for a raise under way and none starts after it.
    std::mutex raising;
    IAppOpenAdLoader* owner = nullptr;
    // Returns a copy so that the caller can raise events after `lock` is released. A listener may
    // then call Show, which takes the same lock, and the events stay alive during the call.
    std::shared_ptr<ThirdNetworkAppOpenEvents> Current() {
        std::lock_guard g(lock);
        return current;
    }
};

namespace {
using LoaderState = ThirdNetworkStandIn::LoaderState;

class StandInThirdAppOpenAd : public IThirdNetworkAppOpenAd {
public:
    StandInThirdAppOpenAd(std::weak_ptr<AdNetworkStandIn*> network, std::shared_ptr<LoaderState> s,
                          std::shared_ptr<ThirdNetworkAppOpenEvents> e)
        : net(std::move(network)), state(std::move(s)), ev(std::move(e)) {}
    void Show() override {
        AdNetworkStandIn* n = Net(net);
        if (!n) return;
        {
            std::lock_guard g(state->lock);
            state->current = ev;  // what the screen does from now on is this ad's
        }
        // Called after `current` is set and `lock` is released: the sink finds the events through
        // Current(), which takes that lock, and must find this advert's.
        n->Show(state->slot, "app_open");
    }
    ThirdNetworkAppOpenEvents& events() override { return *ev; }

private:
    std::weak_ptr<AdNetworkStandIn*> net;
    std::shared_ptr<LoaderState> state;
    std::shared_ptr<ThirdNetworkAppOpenEvents> ev;
};

class StandInLoader : public IAppOpenAdLoader {
public:
    StandInLoader(std::weak_ptr<AdNetworkStandIn*> network, std::shared_ptr<LoaderState> s)
        : state(std::move(s)), net(std::move(network)) {}
    // Clears the owner first, so an event already on its way finds null instead of a dying loader,
    // and only then removes the slot.
    ~StandInLoader() override {
        {
            std::lock_guard g(state->raising);
            state->owner = nullptr;
        }
        if (AdNetworkStandIn* n = Net(net)) n->RemoveSlot(state->slot);
    }
    // The ad unit is only recorded, for Snapshot; what gets loaded is decided by the slot.
    // Requests are counted before the network is ready, so one still waiting for the start shows
    // up too.
    void LoadAd(const AppOpenAdRequestConfiguration& configuration) override {
        AdNetworkStandIn* n = Net(net);
        if (!n) return;
        {
            std::lock_guard g(state->lock);
            state->requests += 1;
            state->lastAdUnit = configuration.adUnitId;
        }
        if (n->initialised()) {
            n->Load(state->slot);
            return;
        }
        // The start may finish after the loader or the network has gone. Weak captures keep
        // neither alive, and the callback then does nothing.
        std::weak_ptr<AdNetworkStandIn*> weakNet = net;
        std::weak_ptr<LoaderState> weakState = state;
        // After a failed start the load still answers: with "init not completed".
        n->Initialise({AdFormat::AppOpen}, [weakNet, weakState](bool) {
            AdNetworkStandIn* n = Net(weakNet);
            auto s = weakState.lock();
            if (n && s) n->Load(s->slot);
        });
    }
    std::shared_ptr<LoaderState> state;

private:
    std::weak_ptr<AdNetworkStandIn*> net;
};
}  // namespace

// The live states are collected under `lock` and the events raised after it is released, so a
// listener can create another loader, which takes `lock` itself.
ThirdNetworkStandIn::ThirdNetworkStandIn(ServiceContext& context)
    : core(std::make_unique<AdNetworkStandIn>(context, KEY)) {
    alive = std::make_shared<AdNetworkStandIn*>(core.get());
    core->onImpression = [this](const ImpressionData& d) {
        std::vector<std::shared_ptr<LoaderState>> live;
        {
            std::lock_guard g(lock);
            for (auto& w : loaders)
                if (auto s = w.lock()) live.push_back(s);
        }
        for (auto& s : live)
            if (s->adId == d.adId)
                if (auto e = s->Current()) e->impression.Invoke(d);
    };
}

// The order matters: the shared pointer is cleared before the network goes, so loaders and adverts
// that outlive this object get null from Net. The network is then destroyed while `lock` and
// `loaders`, which its impression handler uses, still exist.
ThirdNetworkStandIn::~ThirdNetworkStandIn() {
    *alive = nullptr;
    core.reset();
}

std::unique_ptr<IAppOpenAdLoader> ThirdNetworkStandIn::CreateAppOpenAdLoader() {
    auto state = std::make_shared<LoaderState>();
    auto loader = std::make_unique<StandInLoader>(alive, state);
    // Set before the slot exists, so the sink can't run and find no owner for a loader that is
    // alive.
    state->owner = loader.get();
    std::weak_ptr<AdNetworkStandIn*> weakNet = alive;
    std::weak_ptr<LoaderState> weakState = state;
    // A raise may already be on its way when the loader goes (the slot's sink is copied out
    // before it runs): the loader's events are reached only through `owner`, under `raising`.
    state->slot = core->AddSlot(AdFormat::AppOpen, "app_open", [weakNet, weakState](Ev e, const AdInfo& info,
                                                                                  const AdError& err) {
        auto s = weakState.lock();
        if (!s) return;
        switch (e) {
            case Ev::Loaded: {
                auto adEvents = std::make_shared<ThirdNetworkAppOpenEvents>();
                s->adId = info.adId;
                {
                    std::lock_guard g(s->lock);
                    // Only the first load fills this in; afterwards Show does. Loading the next
                    // advert therefore doesn't take the screen events away from one being shown.
                    if (!s->current) s->current = adEvents;
                }
                auto ad = std::make_shared<StandInThirdAppOpenAd>(weakNet, s, adEvents);
                std::lock_guard g(s->raising);
                if (s->owner) s->owner->loaded.Invoke(ad);
                break;
            }
            // There is no advert object yet, so the error goes to the loader; a failure to show
            // goes to the advert instead.
            case Ev::LoadFailed: {
                std::lock_guard g(s->raising);
                if (s->owner) s->owner->failedToLoad.Invoke(err);
                break;
            }
            // Screen events need no `raising`: they belong to the advert's own event set, which
            // the copied pointer keeps alive without the loader.
            case Ev::Opened:
                if (auto c = s->Current()) c->shown.Invoke();
                break;
            case Ev::Clicked:
                if (auto c = s->Current()) c->clicked.Invoke();
                break;
            case Ev::ShowFailed:
                if (auto c = s->Current()) c->failedToShow.Invoke(err);
                break;
            case Ev::Closed:
                if (auto c = s->Current()) c->dismissed.Invoke();
                break;
            default: break;
        }
    });
    {
        std::lock_guard g(lock);
        // Drops the entries of states that have gone, so the list doesn't grow with every loader
        // ever made.
        std::erase_if(loaders, [](const std::weak_ptr<LoaderState>& w) { return w.expired(); });
        loaders.push_back(state);
    }
    return loader;
}

// Takes the list's lock and then each state's. The other methods hold one of the two at a time,
// and new code that needs both must keep this order.
nlohmann::json ThirdNetworkStandIn::Snapshot() const {
    nlohmann::json out = core->Snapshot();
    nlohmann::json list = nlohmann::json::array();
    std::lock_guard g(lock);
    for (auto& w : loaders)
        if (auto s = w.lock()) {
            std::lock_guard g2(s->lock);
            list.push_back({{"requests", s->requests}, {"adUnit", s->lastAdUnit}});
        }
    out["loaders"] = list;
    return out;
}

// Tries the slots in the order their loaders were made and stops at the first that closes. The
// numbers are copied out first so that `lock` is free during Close, whose Closed event may lead a
// listener to create a new loader.
bool ThirdNetworkStandIn::CloseShownAdvert() {
    std::vector<uint64_t> slots;
    {
        std::lock_guard g(lock);
        for (auto& w : loaders)
            if (auto s = w.lock()) slots.push_back(s->slot);
    }
    for (uint64_t s : slots)
        if (core->Close(s)) return true;
    return false;
}
