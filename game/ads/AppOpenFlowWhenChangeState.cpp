/*
 * Turns the platform's pause events into a decision whether to show an app-open advert. Awake
 * subscribes OnAppStateChanged; going to the background stores the wall-clock time, and coming
 * back measures the gap and calls ShowAppOpen when it is long enough. Remote config is read at
 * each return, for the on/off switch and for the network that serves.
 */
#include "game/ads/AppOpenFlowWhenChangeState.h"

#include <chrono>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/LoadingShowAppOpen.h"
#include "game/services/IAnalytics.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/ISecondNetworkAds.h"

namespace MossgroveGames {
namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

void AppOpenFlowWhenChangeState::OnCloned(const CloneMap& map) {
    // The copy constructor copies these pointers as they are, so a clone needs them remapped.
    // gotoBackgroundTime is not copied: a clone starts as if never sent to the background.
    map.RemapInPlace(intertistial);
    map.RemapInPlace(rewarded);
    map.RemapInPlace(loading);
}

void AppOpenFlowWhenChangeState::Start() {
    // The third network's null object stands in for it (see LoadingShowAppOpen).
    if (!Service<IYandexAppOpen>::IsProvided()) Debug::Log("yandex app open not found!");
}

void AppOpenFlowWhenChangeState::Awake() {
    // The platform raises pause (true: to the background) once per change, on the main thread.
    Application::pauseChanged().AddListener(this, [this](bool paused) {
        OnAppStateChanged(paused ? AppState::Background : AppState::Foreground);
    });
}

bool AppOpenFlowWhenChangeState::MediationAdvertShowing() {
    if (!intertistial) intertistial = IronsourceManager::intertistial();
    if (!rewarded) rewarded = IronsourceManager::rewarded();
    return (intertistial && intertistial->IsShowingAds()) || (rewarded && rewarded->IsShowingAds());
}

void AppOpenFlowWhenChangeState::OnAppStateChanged(AppState state) {
    if (showDebug) Debug::Log(std::string("app state changed, app state = ") + (state == AppState::Background ? "Background" : "Foreground"));
    if (MediationAdvertShowing()) return;  // the change came from that advert
    if (state == AppState::Background) {
        gotoBackgroundTime = Application::Now();
        if (showDebug) Debug::Log("saving background time = " + std::to_string(Time::time));
        return;
    }
    if (!RemoteConfig().SHOW_APP_OPEN_BACKGROUND) return;
    // loadComplete is set when the loading sequence ends, so a return during loading cannot put a
    // second app-open advert over the start-up one.
    if (!loading || !loading->loadComplete) {
        Debug::LogError("Dont show app open on loading");
        return;
    }
    using namespace std::chrono;
    auto limit = duration_cast<Application::WallClock::duration>(duration<double>(BACKGROUND_TIME_SHOW_APP_OPEN));
    bool never = gotoBackgroundTime == Application::WallClock::time_point::min();  // no subtraction from the earliest date
    // Subtracting the minimum time point would overflow the clock's signed count, so "never"
    // becomes the longest duration, which passes the limit.
    auto away = never ? Application::WallClock::duration::max() : Application::Now() - gotoBackgroundTime;
    if (showDebug)
        Debug::Log("try showing app open, sleep time = " +
                   (never ? std::string("forever") : std::to_string(duration<double>(away).count())));
    // With the limit at 5 s, exactly 5.0 s away shows nothing and 5.1 s does.
    if (away > limit) ShowAppOpen();
}

void AppOpenFlowWhenChangeState::ShowAppOpen() {
    IAppOpenAd& admob = Service<IAdmobAppOpen>::Get();
    IAppOpenAd& yandex = Service<IYandexAppOpen>::Get();
    bool admobAvailable = admob.IsAdsAvailable(), yandexAvailable = yandex.IsAdsAvailable();
    if (showDebug)
        Debug::Log(std::string("showing app open, admob available = ") + TrueFalse(admobAvailable) +
                   ", yandex available = " + TrueFalse(yandexAvailable));
    bool yandexServes = RemoteConfig().YANDEX_AOA_ENABLED;
    IAppOpenAd& chosen = yandexServes ? yandex : admob;
    // Only the configured network counts: with yandex enabled but empty, a loaded admob advert is
    // not used instead.
    if (!(yandexServes ? yandexAvailable : admobAvailable)) return;
    // Nothing waits for the advert to close, hence the empty completion.
    if (chosen.ShowAds([] {})) Service<IAnalytics>::Get().LogAdsAppOpenRecorded(yandexServes ? "yandex" : "admob", "background_resume");
}

}  // namespace MossgroveGames
