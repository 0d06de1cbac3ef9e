#pragma once
// Authoring operations on level templates, for the designers' tools (never run during play).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class GameObject;

namespace FlagAuthoring {
constexpr const char* COLOR_BASE_NAME = "__color_base";  // the base colour area keeps its own order

// Over every FlagPaintColor of the level in hierarchy order, with a running index k from 0: each
// one not named "__color_base" gets sorting order −k on its sprite renderer and takes the sprite's
// current colour as its correct colour. k also counts "__color_base".
void UpdateColorAndOrder(GameObject& level);
// The same on a level template in prefab JSON (components "FlagPaintColor", "SpriteRenderer" with
// "sortingOrder" and "color"); the tree is changed in place. Returns the number of colour elements.
int UpdateColorAndOrder(nlohmann::json& levelPrefab);

constexpr float DEFAULT_LINE_SPEED = 3;   // same as FlagGenerator's
constexpr float DEFAULT_COLOR_SPEED = 5;
// FlagGenerator's CreatePrefab on prefab JSON: a copy of `levelBase` with one element per line
// sprite ("_line" i) and then per colour sprite ("__color" j), each at the position of the base's
// child "Border", followed by UpdateColorAndOrder. Spline points are left empty, to be placed by
// hand. Without a "Border" the elements go to the root's origin and `warning` says so.
nlohmann::json CreatePrefab(const nlohmann::json& levelBase, const std::vector<nlohmann::json>& lines,
                            const std::vector<nlohmann::json>& colors, std::string* warning);
}  // namespace FlagAuthoring
