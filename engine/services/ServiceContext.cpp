#include "engine/services/ServiceContext.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Time.h"

namespace {
// Live contexts by serial, so a world's module never touches one that has gone (tests make and
// drop contexts around long-lived worlds). Main thread only.
std::map<uint64_t, ServiceContext*>& Live() {
    static std::map<uint64_t, ServiceContext*> live;
    return live;
}
uint64_t lastSerial = 0;
}  // namespace

ServiceContext::ServiceContext() : mainThreadId(std::this_thread::get_id()), contextSerial(++lastSerial) {
    Live()[contextSerial] = this;
}

ServiceContext::~ServiceContext() {
    Live().erase(contextSerial);
    mainThread.Clear();
}

ServiceContext& ServiceContext::Default() {
    static ServiceContext context;
    return context;
}

void ServiceContext::Tick(double seconds) {
    gameTime.store(Time::timeAsDouble, std::memory_order_relaxed);  // before the SDK threads raise this frame's events
    clock.Advance(seconds);
    // A ticker may remove itself or others: walk by id.
    std::vector<int> ids;
    for (auto& t : tickers) ids.push_back(t.id);
    for (int id : ids) {
        auto it = std::find_if(tickers.begin(), tickers.end(), [id](const Ticker& t) { return t.id == id; });
        if (it == tickers.end()) continue;
        auto fn = it->fn;
        fn();
    }
    mainThread.Drain();
}

int ServiceContext::AddTicker(std::function<void()> fn) {
    tickers.push_back({++lastTicker, std::move(fn)});
    return lastTicker;
}

void ServiceContext::RemoveTicker(int id) {
    std::erase_if(tickers, [id](const Ticker& t) { return t.id == id; });
}

void ServiceContext::DriveFrom(World& world) { world.Module<ServicesModule>().Drive(*this); }

void ServiceContext::EnsureDriven() {
    if (!IsMainThread()) return;
    World* w = World::Current();
    if (!w) return;
    auto* m = w->FindModule<ServicesModule>();
    if (m && m->Drives(*this)) return;
    DriveFrom(*w);
}

void ServicesModule::Drive(const ServiceContext& c) {
    if (!Drives(c)) contexts.push_back(c.serial());
}

bool ServicesModule::Drives(const ServiceContext& c) const {
    return std::find(contexts.begin(), contexts.end(), c.serial()) != contexts.end();
}

void ServicesModule::Update() {
    // The double clock, so stepped frames add up exactly (30 frames are 0.5 s, not 0.50000024).
    double now = Time::unscaledTimeAsDouble;
    double dt = lastTime >= 0 && now >= lastTime ? now - lastTime : Time::unscaledDeltaTime;
    lastTime = now;
    for (uint64_t serial : contexts) {
        auto it = Live().find(serial);
        if (it != Live().end()) it->second->Tick(dt);
    }
}
