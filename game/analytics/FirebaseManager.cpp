#include "game/analytics/FirebaseManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/Services.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ImpressionReports.h"

void FirebaseManager::Awake() {
    if (Instance && Instance != this) {
        Debug::LogError("Only one FirebaseManager");
        Destroy(gameObject);
        return;
    }
    Instance = this;
    owner = true;
    isReady = false;
    DontDestroyOnLoad(gameObject);
    remoteConfig = gameObject->GetComponentInChildren<RemoteConfigManager>(true);
    analytics = gameObject->GetComponentInChildren<AnalyticsManager>(true);
    // The mediation network's impressions are reported from its own thread; the hook goes in before
    // the network starts (the holder is made first) and stays for the run.
    if (!IronsourceManager::onImpression) IronsourceManager::onImpression = ImpressionReports::OnMediationImpression;
}

void FirebaseManager::Start() {
    if (!owner) return;
    Handle<FirebaseManager> self(this);
    Services::Analytics().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [self](const Task<DependencyStatus>& task) {
            if (!self) return;
            DependencyStatus status = task.IsCompletedSuccessfully() ? task.Result() : DependencyStatus::UnavailableOther;
            if (status != DependencyStatus::Available) {
                Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
                return;  // analytics stays off and the remote values keep their defaults for the run
            }
            isReady = true;
            if (remoteConfig) remoteConfig->InitializeRemoteConfig();
        });
}

void FirebaseManager::OnDestroy() {
    if (!owner || Instance != this) return;
    Instance = nullptr;
    remoteConfig = nullptr;
    analytics = nullptr;
    isReady = false;
}
