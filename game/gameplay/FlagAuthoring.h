#pragma once
// Authoring operations on level templates, for the designers' tools (never run during play).
#include <nlohmann/json_fwd.hpp>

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
}  // namespace FlagAuthoring
