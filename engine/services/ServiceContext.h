#pragma once
// What the stand-ins of one run share: the clock their delays run on, the dispatcher that brings
// their continuations to the main thread, and their settings. The app's services use Default();
// a test makes its own, so nothing leaks between tests.
//
// Tick, once a frame on the main thread, is where SDK time moves (see ServiceClock). The first
// main-thread call into a stand-in attaches a ServicesModule to the current world, which ticks
// the context with each frame's unscaled time; a test that drives its own context may call Tick
// itself or attach the module with DriveFrom.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/ServiceClock.h"
#include "engine/services/ServiceSettings.h"

class ServiceContext {
public:
    ServiceContext();  // the constructing thread is the main thread
    ~ServiceContext();
    ServiceContext(const ServiceContext&) = delete;
    ServiceContext& operator=(const ServiceContext&) = delete;

    static ServiceContext& Default();

    ServiceSettings settings;
    ServiceClock clock;
    MainThreadDispatcher mainThread;
    std::atomic<double> gameTime{0};  // Time::timeAsDouble at the last Tick, for the SDK threads' event logs

    bool IsMainThread() const { return std::this_thread::get_id() == mainThreadId; }

    // Main thread: the clock moves on by `seconds` (SDK threads raise what fell due), the stand-ins
    // bring their main-thread side up to date (adverts on screen), then queued continuations run.
    void Tick(double seconds);

    // Main-thread work of a stand-in, run by every Tick after the clock has moved.
    int AddTicker(std::function<void()> fn);
    void RemoveTicker(int id);

    // Ticks this context from `world`'s frames from now on (idempotent).
    void DriveFrom(World& world);
    // On the main thread with a current world: DriveFrom(*World::Current()). Stand-ins call it.
    void EnsureDriven();
    uint64_t serial() const { return contextSerial; }

private:
    std::thread::id mainThreadId;
    uint64_t contextSerial;
    struct Ticker {
        int id;
        std::function<void()> fn;
    };
    std::vector<Ticker> tickers;
    int lastTicker = 0;
};

// Ticks the contexts that asked to be driven by this world, after the components' Update.
class ServicesModule : public WorldModule {
public:
    void Drive(const ServiceContext& c);
    bool Drives(const ServiceContext& c) const;
    ModulePhase Phase() const override { return ModulePhase::Services; }
    void Update() override;

private:
    std::vector<uint64_t> contexts;  // serials: a context that is gone is skipped
    double lastTime = -1;            // Time::unscaledTimeAsDouble at the last Update
};
