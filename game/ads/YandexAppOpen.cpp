/*
 * Loads one advert ahead, shows it on request and loads the next once it is gone. The loader's
 * events lead to OnLoaded, which keeps the advert and subscribes to its events; ShowAds moves both
 * to the shown pair, leaving room for the next load. Dismissal runs the caller's action, a failed
 * show raises onShowFailed instead. Work passed to OnMain holds a handle, since the component may
 * be destroyed meanwhile.
 */
#include "game/ads/YandexAppOpen.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/services/ThirdNetworkSdk.h"

namespace MossgroveGames {

// Defined here because the header only forward-declares the loader, and unique_ptr needs its full
// type to destroy it.
YandexAppOpen::YandexAppOpen() = default;
YandexAppOpen::YandexAppOpen(const YandexAppOpen& o)
    : ComponentT(o), IYandexAppOpen(o), APPOPEN_ID(o.APPOPEN_ID), provide(o.provide) {}  // a copy provides nothing
YandexAppOpen::~YandexAppOpen() = default;

void YandexAppOpen::OnDestroy() {
    // Subscriptions go before the objects they listen to. The handlers hold a raw this, so they
    // must not outlive the component.
    adEvents.clear();
    shownEvents.clear();
    loaderEvents.clear();
    ad.reset();
    shown.reset();
    loader.reset();
    YandexAds::OnDestroy();
}

void YandexAppOpen::Init() {
    TakeRunner();
    DebugLog("calling init app open yandex");
    loaderEvents.clear();
    loader = Services::ThirdNetwork().CreateAppOpenAdLoader();
    Handle<YandexAppOpen> self(this);
    loaderEvents.push_back(loader->loaded.Subscribe([this, self](std::shared_ptr<IThirdNetworkAppOpenAd> loaded) {
        OnMain([self, loaded] {
            if (YandexAppOpen* a = self.Get()) a->OnLoaded(loaded);
        });
    }));
    loaderEvents.push_back(loader->failedToLoad.Subscribe([this, self](const AdError& e) {
        OnMain([self, e] {
            YandexAppOpen* a = self.Get();
            if (!a) return;
            a->DebugLog("yandex app open load failed: " + e.message);
            a->available = false;  // no retry: the next show attempt loads again
        });
    }));
}

void YandexAppOpen::LoadAds() {
    Debug::Log("calling load ads in app open");
    if (!loader) Init();
    loader->LoadAd({APPOPEN_ID});
}

void YandexAppOpen::OnLoaded(std::shared_ptr<IThirdNetworkAppOpenAd> loaded) {
    DebugLogError("yandex app open load success!");
    adEvents.clear();  // a kept advert that was never shown goes
    ad = std::move(loaded);
    available = true;
    Handle<YandexAppOpen> self(this);
    ThirdNetworkAppOpenEvents& e = ad->events();
    adEvents.push_back(e.clicked.Subscribe([this] { OnMain([] { Debug::LogError("this is yandex ad open clicked"); }); }));
    adEvents.push_back(e.shown.Subscribe([this] { OnMain([] { Debug::Log("this is yandex ad open shown"); }); }));
    adEvents.push_back(e.failedToShow.Subscribe([this, self](const AdError& err) {
        OnMain([self, err] {
            YandexAppOpen* a = self.Get();
            if (!a) return;
            Debug::Log("this is yandex ad open failed to show: " + err.message);
            // The flag and the action are cleared before onShowFailed goes out, so a listener that
            // calls ShowAds again does not find the old show still open.
            a->isShowingAds = false;
            a->completion = nullptr;  // never run: onShowFailed tells the caller instead
            a->Invoke([self] { if (self) self->LoadAds(); }, RETRY_AFTER_SHOW_FAILED);
            IAppOpenAd::onShowFailed.Invoke();
        });
    }));
    adEvents.push_back(e.dismissed.Subscribe([this, self] {
        OnMain([self] {
            YandexAppOpen* a = self.Get();
            if (!a) return;
            bool empty = !a->completion;
            Debug::LogError(std::string("this is yandex ad open dimissed, onShowAdsCompleted = ") +
                            (empty ? "" : "Action") + ", onShowAdsCompleted == null: " + (empty ? "True" : "False"));
            // Taken out before it runs, so an action that calls ShowAds can store a new one
            // without losing it here afterwards.
            std::function<void()> done = std::exchange(a->completion, nullptr);
            a->isShowingAds = false;
            if (done) done();
            // The action may have destroyed this component, hence the second check.
            if (self) self->LoadAds();
        });
    }));
    adEvents.push_back(e.impression.Subscribe([this](const ImpressionData&) {
        OnMain([] { Debug::Log("this is yandex ad open impression"); });
    }));
}

bool YandexAppOpen::ShowAds(std::function<void()> onComplete) {
    if (ad && !isShowingAds) {
        completion = std::move(onComplete);
        // Shown once: from now on it is the advert on screen, no longer one to show.
        shownEvents = std::move(adEvents);
        // A moved-from vector has unspecified contents; clearing it makes it surely empty.
        adEvents.clear();
        shown = std::move(ad);
        shown->Show();
        isShowingAds = true;
        return true;
    }
    // Nothing to show, or one is already up: onComplete is dropped without running, and the caller
    // learns this from the false result.
    LoadAds();
    isShowingAds = isShowingAds && shown;  // our advert on screen stays so
    return false;
}

}  // namespace MossgroveGames
