/*
 * Gives adapters their route from network threads to the main thread: a runner on the same object,
 * reached directly through OnMain or through a poster that may outlive the adapter.
 */
#include "game/ads/IronsourceAds.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/toolkit/MainThreadScriptRunner.h"

namespace MossgroveGames {

void AdAdapter::Awake() { TakeRunner(); }

void AdAdapter::TakeRunner() {
    if (runner) return;
    runner = GetComponent<MainThreadScriptRunner>();
    if (!runner) runner = gameObject->AddComponent<MainThreadScriptRunner>();
}

void AdAdapter::OnDestroy() {
    subscriptions.clear();
    if (poster) {
        std::lock_guard g(poster->lock);
        // Taken under the lock, so a callback already inside Run finishes first and later ones
        // find null.
        poster->runner = nullptr;
    }
}

std::function<void(std::function<void()>)> AdAdapter::MainPoster() {
    TakeRunner();
    if (!poster) {
        poster = std::make_shared<Poster>();
        poster->runner = runner;
    }
    // The returned function shares ownership of the poster and never touches the adapter itself.
    std::shared_ptr<Poster> p = poster;
    return [p](std::function<void()> fn) {
        std::lock_guard g(p->lock);
        if (p->runner) p->runner->Run(std::move(fn));
    };
}

void AdAdapter::OnMain(std::function<void()> fn) {
    if (runner) runner->Run(std::move(fn));
}

void AdAdapter::DebugLog(const std::string& line) const {
    if (showDebug) Debug::Log(line);
}

void AdAdapter::DebugLogError(const std::string& line) const {
    if (showDebug) Debug::LogError(line);
}

}  // namespace MossgroveGames
