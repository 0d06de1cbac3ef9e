#pragma once
// The advert side of the scene: the remote values, the mediation network's manager with its five
// adapters, the advert manager, and on their own canvas above the game's popups the ad break, the
// two no-reward panels, the watch-ads suggestion and the no-internet popup.
#include <memory>

#include <nlohmann/json_fwd.hpp>

class SceneModule;

namespace SceneAds {
constexpr int CANVAS_ORDER = 20;  // above the game's popups, below the test adverts
std::unique_ptr<SceneModule> Module();
// The advert manager's side of the snapshot's `ads` section: the pacing figures as the next
// interstitial request will judge them, the record's counters, the adapters' state and which of
// the advert popups are up. Null without an advert manager.
nlohmann::json Snapshot();
}  // namespace SceneAds
