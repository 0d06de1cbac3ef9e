#pragma once
// Drive mode's view of the game: the "game" snapshot section (play state, currentLevelIndex, the
// live level and its elements, the pen, the palette) and the "record" section (the player record
// exactly as the save file holds it). Names of states are the enumerations' member names.
#include <nlohmann/json.hpp>

namespace GameStateSnapshot {
constexpr const char* GAME = "game";
constexpr const char* RECORD = "record";
constexpr const char* MAP = "map";  // the map view: camera, plane, new-country popup, difficulty

nlohmann::json Game();
nlohmann::json Record();
nlohmann::json Map();
// Registers both sections with the drive-mode snapshot (SnapshotProviders).
void Register();
void Unregister();

const char* PlayStateName(int state);
}  // namespace GameStateSnapshot
