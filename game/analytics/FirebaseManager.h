#pragma once
// The start-up holder of analytics and remote configuration: checks that the analytics platform
// can run on this device, raises the readiness flag that gates every analytics event, then starts
// the remote values' one fetch. Lives across scene loads; a second holder destroys itself.
#include <atomic>

#include "engine/core/Component.h"

class AnalyticsManager;
class RemoteConfigManager;

class FirebaseManager : public ComponentT<FirebaseManager> {
public:
    static inline FirebaseManager* Instance = nullptr;
    // The dependency check passed; never goes back in a run. Atomic: the mediation network's
    // impression reports read it on the network's own thread.
    static inline std::atomic<bool> isReady{false};
    static inline RemoteConfigManager* remoteConfig = nullptr;  // among this holder's children
    static inline AnalyticsManager* analytics = nullptr;        // among this holder's children

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool owner = false;
};
