/*
 * Starts the second network once consent allows it and gives access to its adapters. Awake asks
 * for the consent state, then the consent form, and calls Init only when adverts may be requested;
 * an adapter's load can also call Init while the network is not ready. The network's answer is put
 * in a mailbox that Update empties, and OnInitialised then marks the network ready and starts the
 * adapters.
 */
#include "game/ads/AdmobManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/ConsentSdk.h"
#include "engine/services/SecondNetworkSdk.h"
#include "engine/services/Services.h"
#include "game/ads/AdmobAdapters.h"

namespace MossgroveGames {
namespace {
// Handles, not pointers, so an adapter that has been destroyed is not reached through a stale
// address.
struct Adapters {
    Handle<AdmobAppOpen> appOpen;
    Handle<AdmobAdBanner> banner;
    Handle<AdmobAdMREC> mrec;
} adapters;
}  // namespace

// May be null, as may the two below, so callers must check.
AdmobAppOpen* AdmobManager::appOpen() { return adapters.appOpen.Get(); }
AdmobAdBanner* AdmobManager::banner() { return adapters.banner.Get(); }
AdmobAdMREC* AdmobManager::mrec() { return adapters.mrec.Get(); }

void AdmobManager::Awake() {
    // A second manager leaves before it becomes owner, so the first one's state stays untouched.
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    owner = true;
    // Static, so a value left by an earlier manager has to be cleared.
    isReady = false;
    adapters.appOpen = gameObject->GetComponentInChildren<AdmobAppOpen>(true);
    adapters.banner = gameObject->GetComponentInChildren<AdmobAdBanner>(true);
    adapters.mrec = gameObject->GetComponentInChildren<AdmobAdMREC>(true);
    DontDestroyOnLoad(gameObject);
    lastInitTime = -MIN_TIME_BETWEEN_INIT_CALL;
    if (showDebug) Debug::Log("starting consent request");
    Handle<AdmobManager> self(this);
    // The consent service answers through the main thread's queue.
    Services::Consent().RequestConsentInfoUpdate([self](const ConsentError& error) {
        AdmobManager* m = self.Get();
        if (!m) return;
        if (error) {
            if (m->showDebug) {
                Debug::LogError(error.text + " code = " + std::to_string(error.code));
                Debug::LogError(error.message);
            }
            return;  // no start here: an adapter's load may start the network later
        }
        m->OnConsentInfoUpdated();
    });
}

void AdmobManager::OnConsentInfoUpdated() {
    Handle<AdmobManager> self(this);
    Services::Consent().LoadAndShowConsentFormIfRequired([self](const ConsentError& error) {
        AdmobManager* m = self.Get();
        if (!m) return;
        if (m->showDebug) Debug::Log("LoadAndShowConsentFormIfRequired");
        if (error) {
            Debug::LogError(error.message);
            return;
        }
        // A form step without an error is not yet permission, so it is asked for separately.
        bool can = Services::Consent().CanRequestAds();
        if (m->showDebug) Debug::Log(std::string("can request ads ") + (can ? "True" : "False"));
        if (can) m->Init();
    });
}

// Limits attempts, not successes: after one at 10 s, a call at 40 s is refused and one at 70 s
// goes through.
void AdmobManager::Init() {
    // lastInitTime starts at -60: never tried. An attempt at 0 s counts as one too.
    if (lastInitTime >= 0 && Time::time - lastInitTime < MIN_TIME_BETWEEN_INIT_CALL) {
        Debug::Log("can not init many time!");
        return;
    }
    lastInitTime = Time::time;
    // The callback shares ownership of the mailbox, so an answer arriving after the manager is
    // gone still has a valid place to go.
    std::shared_ptr<Mailbox> box = mailbox;
    Handle<AdmobManager> self(this);
    Services::SecondNetwork().Initialize([box, self](const SecondNetworkInitStatus& status) {
        std::lock_guard g(box->lock);
        box->queue.push_back([self, status] {
            if (AdmobManager* m = self.Get()) m->OnInitialised(status);
        });
    });
}

void AdmobManager::Update() {
    std::vector<std::function<void()>> run;
    {
        // Only the swap happens under the lock; the functions run after it is released, so they do
        // not hold up an answer being queued.
        std::lock_guard g(mailbox->lock);
        run.swap(mailbox->queue);
    }
    for (auto& fn : run) fn();
}

void AdmobManager::OnInitialised(const SecondNetworkInitStatus& status) {
    if (showDebug) Debug::Log("init finish with status = " + status.description);
    // Set before the loop, because each LoadAds checks it in MayLoad and would otherwise stop.
    isReady = true;
    for (AdmobAds* a : gameObject->GetComponentsInChildren<AdmobAds>(true)) {
        a->Init();
        a->LoadAds();
    }
}

void AdmobManager::OnDestroy() {
    // A duplicate destroyed in Awake must not clear the state of the manager in use.
    if (owner && Instance == this) {
        Instance = nullptr;
        isReady = false;
        adapters = {};
    }
}

}  // namespace MossgroveGames
