#pragma once
// Prefab JSON readers of the level-play components: LevelDrawFlag, FlagPaintElement,
// FlagPaintColor, SplineComputer, DrawEffect, ParticleController, TextEffect. Also readers for
// SpriteRenderer and ParticleSystem when nobody registered one, since level templates and the
// "DrawEffect" resource need them. Call once at start-up, before any level template loads.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class LoadContext;

namespace GameplayContent {
void RegisterComponents();

// {"texture": "<pack key>.png", "pixelsPerUnit": 100, "pivot": [0.5, 0.5], "rect": [x, y, w, h]}
// (rect optional: the whole texture); the texture comes through the content store, which must
// know ".png" (TextureAsset::Register). Null, with a warning naming the file, when it cannot be read.
SpritePtr ReadSprite(const nlohmann::json& j, LoadContext& ctx);
// [r, g, b] or [r, g, b, a], floats 0..1.
Color ReadColor(const nlohmann::json& j, Color fallback);
}  // namespace GameplayContent
