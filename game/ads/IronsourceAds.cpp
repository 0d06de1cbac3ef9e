/*
 * Gives the adapters their shared plumbing: a runner that carries callbacks to the main thread,
 * and the subscriptions that feed it.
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

void AdAdapter::OnDestroy() { subscriptions.clear(); }

void AdAdapter::OnMain(std::function<void()> fn) {
    // Without a runner the work is dropped, so adapters take one before they subscribe.
    if (runner) runner->Run(std::move(fn));
}

void AdAdapter::DebugLog(const std::string& line) const {
    if (showDebug) Debug::Log(line);
}

void AdAdapter::DebugLogError(const std::string& line) const {
    if (showDebug) Debug::LogError(line);
}

}  // namespace MossgroveGames
