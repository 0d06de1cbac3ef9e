#pragma once
// The analytics side of the scene: the in-house tracker, the review prompt's manager, the clicks
// reported by the gameplay buttons, and the hidden debug overlay on its own canvas (its hidden
// control, a clear strip between the top buttons of the gameplay interface). The analytics
// facade itself sits under the start-up holder that the ads module builds.
#include <memory>

class SceneModule;

namespace SceneAnalytics {
constexpr int CANVAS_ORDER = 25;  // above the advert popups, below the test adverts
constexpr const char* HIDDEN_CONTROL = "Canvas/BtnDebug";  // drive-mode path of the hidden control
std::unique_ptr<SceneModule> Module();
}  // namespace SceneAnalytics
