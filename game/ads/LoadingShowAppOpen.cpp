#include "game/ads/LoadingShowAppOpen.h"

#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/ads/PopupLoading.h"
#include "game/services/IAnalytics.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/ISecondNetworkAds.h"

namespace MossgroveGames {

void LoadingShowAppOpen::OnCloned(const CloneMap& map) { map.RemapInPlace(popupLoading); }

// Said, not raised: without the third network its null object stands in and never has an advert,
// so the game runs on as it should.
void LoadingShowAppOpen::Start() {
    if (!Service<IYandexAppOpen>::IsProvided()) Debug::Log("not found yandex app open");
    // A start-up advert that fails once on screen never closes: the game starts as without one.
    IAppOpenAd::onShowFailed.AddListener(this, [this] {
        if (!showingStartAd || loadComplete) return;
        showingStartAd = false;
        if (showDebug) Debug::Log("app open available failed");
        Complete();
    });
}

bool LoadingShowAppOpen::IsLoadingObjectActive() const {
    return popupLoading && popupLoading->gameObject->activeInHierarchy();
}

bool LoadingShowAppOpen::IsPopupLoadingShowing() const { return IsLoadingObjectActive(); }

IAppOpenAd& LoadingShowAppOpen::Chosen() {
    if (RemoteConfig().YANDEX_AOA_ENABLED) return Service<IYandexAppOpen>::Get();
    return Service<IAdmobAppOpen>::Get();
}

const char* LoadingShowAppOpen::ChosenNetwork() { return RemoteConfig().YANDEX_AOA_ENABLED ? "yandex" : "admob"; }

void LoadingShowAppOpen::StartLoadingAndShowAppOpen(std::function<void()> onLoadFinished) {
    pendingLoadFinished = std::move(onLoadFinished);
    if (!popupLoading) {
        Debug::LogWarning("StartLoadingAndShowAppOpen: no loading screen; the game starts at once");
        Complete();
        return;
    }
    popupLoading->gameObject->SetActive(true);
    popupLoading->ShowLoading(RemoteConfig().LOADING_TIME, [self = Handle<LoadingShowAppOpen>(this)] {
        if (self) self->LoadingDone();
    });
}

// The bar's end, early or not; also the play button on a full bar. Only the first call counts:
// the game has started by the second.
void LoadingShowAppOpen::LoadingDone() {
    if (loadingDoneRan) return;
    loadingDoneRan = true;
    if (CanShowAppOpen()) ShowAppOpen(pendingLoadFinished);
    else Complete();
}

bool LoadingShowAppOpen::CanShowAppOpen() const {
    if (!RemoteConfig().SHOW_APP_OPEN_START_GAME) return false;
    return Chosen().IsAdsAvailable();
}

void LoadingShowAppOpen::ShowAppOpen(std::function<void()> onLoadFinished) {
    pendingLoadFinished = std::move(onLoadFinished);
    if (showDebug) Debug::Log("try showing app open");
    std::string network = ChosenNetwork();
    Handle<LoadingShowAppOpen> self(this);
    bool shown = Chosen().ShowAds([self, network] {
        LoadingShowAppOpen* l = self.Get();
        if (!l || l->loadComplete) return;
        Debug::LogError("this is app open closed");
        l->Complete();
        Service<IAnalytics>::Get().LogAdsAppOpenRecorded(network, "loading");
    });
    if (shown) {
        showingStartAd = true;
        if (showDebug) Debug::Log("app open available, showing ads");
        return;
    }
    // The network could not show it after all: the game starts as if there had been none.
    if (showDebug) Debug::Log("app open available failed");
    Complete();
}

void LoadingShowAppOpen::Complete() {
    if (loadComplete) return;
    if (popupLoading) popupLoading->Close();
    auto done = std::move(pendingLoadFinished);
    pendingLoadFinished = nullptr;
    loadComplete = true;
    if (done) done();
}

}  // namespace MossgroveGames
