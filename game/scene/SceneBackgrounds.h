#pragma once
// The gameplay backgrounds of the pack (backgrounds/backgrounds.json), the settings popup and the
// background chooser on their own canvas, the chooser's button beside the level caption, and the
// theme ticket on the flight with its dialog on the map's canvas.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

class SceneModule;

namespace SceneBackgrounds {
constexpr int CANVAS_ORDER = 14;  // above the achievements' popups (13), below the adverts (20)
constexpr const char* INDEX = "backgrounds/backgrounds.json";
constexpr int COLUMNS = 5;          // the chooser's grid
constexpr Vector2 THUMB{168, 299};  // a thumbnail in the chooser, 9:16

std::unique_ptr<SceneModule> Module();
// Early in the build: hands the picture of the background in use to the decoding workers.
std::unique_ptr<SceneModule> PictureModule();

// The drive command "ticket": opens the ticket dialog on the map's canvas for the background
// named by "background" (a BackgoundID name), else for one of the flight ticket's candidates.
// The game's own flow never opens it: the flight's ticket button plays its advert directly.
nlohmann::json ShowTicket(const nlohmann::json& command);
}  // namespace SceneBackgrounds
