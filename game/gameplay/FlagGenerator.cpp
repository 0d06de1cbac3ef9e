/*
 * Turns two lists of sprites into an inactive level: CreatePrefab clones levelBase, then clones
 * source once per sprite and equips each clone with a paint element and a spline. Lines come
 * first, colours after them, and FlagAuthoring runs last over the finished set.
 */
#include "game/gameplay/FlagGenerator.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/FlagAuthoring.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/SplineComputer.h"

void FlagGenerator::Clear() {
    lines.clear();
    colors.clear();
}

GameObject* FlagGenerator::CreatePrefab() {
    if (!levelBase || !source || !source->gameObject) {
        Debug::LogError("FlagGenerator: set levelBase and source before CreatePrefab");
        return nullptr;
    }
    // Built inactive, so nothing is prepared for play while it is being put together.
    bool baseActive = levelBase->activeSelf();
    levelBase->SetActive(false);
    GameObject* level = Instantiate(*levelBase, transform()->position());
    // The base gets back the state it had before, so an active scene object is not left hidden by
    // the cloning.
    levelBase->SetActive(baseActive);
    Transform* border = level->transform->Find("Border");
    Vector3 at = border ? border->position() : level->transform->position();
    if (!border) Debug::LogWarning("FlagGenerator: " + levelBase->name + " has no child Border; elements placed at its root");

    // Only colour elements get a FlagPaintColor, and its presence is what makes
    // FlagPaintElement::type() answer something other than Line. The clone is created at the
    // Border's position, then parented.
    auto make = [&](const SpritePtr& sprite, const std::string& name, float speed, SplineType splineType, bool colour) {
        GameObject* g = Instantiate(*source->gameObject, at);
        g->transform->SetParent(level->transform, true);
        g->name = name;
        if (auto* sr = g->GetComponent<SpriteRenderer>()) {
            sr->sprite = sprite;
            sr->sortingOrder = 0;
        }
        auto* e = g->AddComponent<FlagPaintElement>();
        e->brushSpeed = speed;
        auto* spline = g->AddComponent<SplineComputer>();
        spline->type = splineType;
        spline->SetSpace(SplineSpace::Local);
        if (colour) g->AddComponent<FlagPaintColor>();
    };
    for (size_t i = 0; i < lines.size(); ++i)
        make(lines[i], "_line" + std::to_string(i), DEFAULT_LINE_SPEED, SplineType::Linear, false);
    for (size_t j = 0; j < colors.size(); ++j)
        make(colors[j], "__color" + std::to_string(j), DEFAULT_COLOR_SPEED, SplineType::CatmullRom, true);
    // Must follow both loops, since it works on the children they add.
    FlagAuthoring::UpdateColorAndOrder(*level);
    return level;
}
