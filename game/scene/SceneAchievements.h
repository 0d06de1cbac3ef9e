#pragma once
// The achievements of the pack (achievements.json) and the traveller title. The achievement
// button joins the top row of the gameplay canvas, in the free place between the level-selection
// and hint buttons; the new-achievement popup and the achievement book (with the traveller title
// and the detail panel) are on their own canvas above the rewards'.
#include <memory>

#include "engine/core/Math.h"

class SceneModule;

namespace SceneAchievements {
constexpr int CANVAS_ORDER = 13;             // above the rewards' popups (12), below the adverts (20)
constexpr Vector2 BUTTON_POS{625, -120};     // from the top-left corner: the top row's free place
constexpr const char* PACK_FILE = "achievements.json";

std::unique_ptr<SceneModule> Module();
}  // namespace SceneAchievements
