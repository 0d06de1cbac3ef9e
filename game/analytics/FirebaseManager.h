#pragma once
// The start-up holder of analytics and remote configuration: checks that the analytics platform
// can run on this device, raises the readiness flag that gates every analytics event, then starts
// the remote values' one fetch. Lives across scene loads; a second holder destroys itself.
#include "engine/core/Component.h"

class AnalyticsManager;
class RemoteConfigManager;

class FirebaseManager : public ComponentT<FirebaseManager> {
public:
    static inline FirebaseManager* Instance = nullptr;
    static inline bool isReady = false;  // the dependency check passed; never goes back in a run
    static inline RemoteConfigManager* remoteConfig = nullptr;  // among this holder's children
    static inline AnalyticsManager* analytics = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool owner = false;
};
