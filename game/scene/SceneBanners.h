#pragma once
// The bottom banner strip with the banner flow, the start-up loading screen with its sequence, and
// the app-open advert on return from the background.
#include <memory>

#include <nlohmann/json_fwd.hpp>

class SceneModule;

namespace SceneBanners {
constexpr int STRIP_CANVAS_ORDER = 9;     // over the gameplay interface, under the popups (10)
constexpr int LOADING_CANVAS_ORDER = 40;  // over every canvas of the game, under the test adverts
std::unique_ptr<SceneModule> Module();
// The snapshot's `loading` section: the loading screen, its bar and the start-up sequence, the
// banner flow's choice. Null without a loading sequence.
nlohmann::json Snapshot();
}  // namespace SceneBanners
