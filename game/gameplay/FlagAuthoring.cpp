#include "game/gameplay/FlagAuthoring.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/FlagPaintColor.h"

namespace FlagAuthoring {
void UpdateColorAndOrder(GameObject& level) {
    int k = 0;
    for (FlagPaintColor* paint : level.GetComponentsInChildren<FlagPaintColor>(true)) {
        if (paint->gameObject->name != COLOR_BASE_NAME) {
            if (auto* sr = paint->GetComponent<SpriteRenderer>()) {
                sr->sortingOrder = -k;
                paint->correctColor = sr->color;
            }
        }
        ++k;
    }
}

namespace {
nlohmann::json* FindComponent(nlohmann::json& node, const char* type) {
    auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (auto& c : *it)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

void Walk(nlohmann::json& node, int& k) {
    if (!node.is_object()) return;
    if (nlohmann::json* paint = FindComponent(node, "FlagPaintColor")) {
        if (node.value("name", "") != COLOR_BASE_NAME) {
            if (nlohmann::json* sr = FindComponent(node, "SpriteRenderer")) {
                (*sr)["sortingOrder"] = -k;
                (*paint)["correctColor"] = sr->contains("color") ? (*sr)["color"] : nlohmann::json::array({1.0, 1.0, 1.0, 1.0});
            }
        }
        ++k;
    }
    auto ch = node.find("children");
    if (ch != node.end() && ch->is_array())
        for (auto& c : *ch) Walk(c, k);
}
}  // namespace

int UpdateColorAndOrder(nlohmann::json& levelPrefab) {
    int k = 0;
    Walk(levelPrefab, k);
    return k;
}
}  // namespace FlagAuthoring
