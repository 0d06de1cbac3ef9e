/*
 * Keeps one manager alive and, on its first update, initialises and starts loading each YandexAds
 * component found among its children, while a file-level handle lets appOpen() reach the app-open
 * one.
 */
#include "game/ads/YandexAdsManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/YandexAppOpen.h"

namespace MossgroveGames {
namespace {
Handle<YandexAppOpen> appOpenAdapter;
}

YandexAppOpen* YandexAdsManager::appOpen() { return appOpenAdapter.Get(); }

void YandexAdsManager::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    owner = true;
    isReady = false;
    appOpenAdapter = gameObject->GetComponentInChildren<YandexAppOpen>(true);
    DontDestroyOnLoad(gameObject);
    lastInitTime = -MIN_TIME_BETWEEN_INIT_CALL;
}

void YandexAdsManager::Update() {
    if (isReady) return;
    // A negative lastInitTime means no call has been made yet, so the first update passes even at
    // time 0.
    if (lastInitTime >= 0 && Time::time - lastInitTime < MIN_TIME_BETWEEN_INIT_CALL) return;
    Debug::Log("calling init yandex ads");
    lastInitTime = Time::time;
    isReady = true;
    for (YandexAds* a : gameObject->GetComponentsInChildren<YandexAds>(true)) {
        a->Init();
        a->LoadAds();
    }
}

void YandexAdsManager::OnDestroy() {
    // A duplicate never became owner, so its destruction leaves the real manager's statics alone.
    if (owner && Instance == this) {
        Instance = nullptr;
        isReady = false;
        appOpenAdapter = {};
    }
}

}  // namespace MossgroveGames
