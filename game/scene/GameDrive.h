#pragma once
// Drive-mode commands of the game scene. The app hands them its frame stepper, so a command runs
// frames exactly as "step" does and input goes through the real input path.
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace GameDrive {
using StepFrames = std::function<void(int frames)>;

// {"cmd":"draw", "seconds": 60 (the most it waits), "x"/"y" (optional press point)}: presses on
// the drawing area and holds until the current element is finished (the level moves on to the
// next element or decides), then releases. Refused while the pen waits for a colour, while a
// booster drives it, or when no level is being played.
nlohmann::json Draw(const nlohmann::json& command, const StepFrames& step);

// Where a press reaches the drawing area: the centre of its rect, in screen pixels.
std::optional<Vector2> DrawAreaPoint();
}  // namespace GameDrive
