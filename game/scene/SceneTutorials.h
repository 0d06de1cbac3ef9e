#pragma once
// The first flags' tutorials on their own canvas, above the gameplay interface and below the
// popups: the blocking mask of the wait, the two dimmers with their windows (palette and
// auto-draw buttons; the hint button), the tapping hand, and the "hold to draw" overlay that the
// session controller and the pen show. TutorialManager provides ITutorials to the palette.
#include <memory>

class SceneModule;

namespace SceneTutorials {
constexpr int CANVAS_ORDER = 5;  // above the gameplay canvas (0), below the popups (10)
std::unique_ptr<SceneModule> Module();
}  // namespace SceneTutorials
