#pragma once
// Authoring tool: builds a level template from cut sprites. Paths are placed by hand afterwards.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/FlagAuthoring.h"

class GameObject;
class SpriteRenderer;

class FlagGenerator : public ComponentT<FlagGenerator> {
public:
    static constexpr float DEFAULT_LINE_SPEED = FlagAuthoring::DEFAULT_LINE_SPEED;
    static constexpr float DEFAULT_COLOR_SPEED = FlagAuthoring::DEFAULT_COLOR_SPEED;

    GameObject* levelBase = nullptr;   // template with LevelDrawFlag and a child "Border"
    SpriteRenderer* source = nullptr;  // template of each element's sprite
    std::vector<SpritePtr> lines;
    std::vector<SpritePtr> colors;
    int flagIndex = 0;

    void Clear();
    // The new level in the scene, left inactive like a template (activating it prepares it for
    // play); null (logged) without levelBase or source.
    GameObject* CreatePrefab();
};
