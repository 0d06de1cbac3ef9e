#pragma once
// Whether the device can reach the internet. The stand-in answers from the settings' "reachable"
// (true unless services.json or a run-time change says otherwise) and keeps the engine's
// Application::internetReachability() in step, so game code may read either.
#include "engine/core/Application.h"

class ServiceContext;

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual Application::NetworkReachability internetReachability() const = 0;  // any thread
    bool reachable() const { return internetReachability() != Application::NetworkReachability::NotReachable; }
};

class ReachabilityStandIn : public IReachability {
public:
    explicit ReachabilityStandIn(ServiceContext& context);
    ~ReachabilityStandIn() override;

    Application::NetworkReachability internetReachability() const override;
    // The run-time switch (the same as changing "reachable" in the settings). Application's value
    // follows at once on the main thread, else at the next tick.
    void SetReachable(bool on);

private:
    void Sync();  // main thread
    ServiceContext& context;
    int ticker;
    bool synced = true;
};
