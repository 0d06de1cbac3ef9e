/*
 * Edits level templates as JSON trees, renumbering their colour elements or building a new
 * template from a base and sprite lists. Both public functions finish in Walk, which carries one
 * running index through the whole tree. The helpers return pointers into the tree, so these hold
 * only until the array around them grows.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "game/gameplay/FlagAuthoring.h"

// Prefab-JSON side of the authoring operations: needs nothing of the engine, so the content
// tool links it on its own.
namespace FlagAuthoring {
namespace {
// Returns the first component of that type, or null when the list is missing or is not an array.
nlohmann::json* FindComponent(nlohmann::json& node, const char* type) {
    auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (auto& c : *it)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// Visits a node before its children and shares k by reference across the recursion, so numbering
// follows the hierarchy order.
void Walk(nlohmann::json& node, int& k) {
    if (!node.is_object()) return;
    if (nlohmann::json* paint = FindComponent(node, "FlagPaintColor")) {
        if (node.value("name", "") != COLOR_BASE_NAME) {
            // Only members of existing components are assigned below, so paint and sr both stay
            // valid. A sprite without a colour counts as opaque white.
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

namespace {
// Looks at direct children only; a deeper node of that name is not found.
nlohmann::json* FindChild(nlohmann::json& node, const std::string& name) {
    auto ch = node.find("children");
    if (ch == node.end() || !ch->is_array()) return nullptr;
    for (auto& c : *ch)
        if (c.is_object() && c.value("name", "") == name) return &c;
    return nullptr;
}

// Builds one element node; color selects the curved spline and adds FlagPaintColor, the component
// by which Walk recognises a colour element.
nlohmann::json ElementNode(const std::string& name, const nlohmann::json& position, const nlohmann::json& sprite,
                           float speed, bool color) {
    nlohmann::json comps = nlohmann::json::array();
    comps.push_back({{"type", "SpriteRenderer"}, {"sprite", sprite}, {"color", {1.0, 1.0, 1.0, 1.0}}, {"sortingOrder", 0}});
    comps.push_back({{"type", "FlagPaintElement"}, {"lineMaskType", 0}, {"brushSpeed", speed}, {"isColorSolid", false}});
    comps.push_back({{"type", "SplineComputer"},
                     {"splineType", color ? "CatmullRom" : "Linear"},
                     {"space", "Local"},
                     {"points", nlohmann::json::array()}});
    if (color) comps.push_back({{"type", "FlagPaintColor"}, {"correctColor", {1.0, 1.0, 1.0, 1.0}}});
    return {{"name", name}, {"active", true}, {"position", position}, {"components", comps}};
}
}  // namespace

nlohmann::json CreatePrefab(const nlohmann::json& levelBase, const std::vector<nlohmann::json>& lines,
                            const std::vector<nlohmann::json>& colors, std::string* warning) {
    // Works on a copy, and a base that is not an object is replaced by an empty one.
    nlohmann::json level = levelBase.is_object() ? levelBase : nlohmann::json::object();
    nlohmann::json* border = FindChild(level, "Border");
    // The position is copied out of the border node before any element is appended, since growing
    // the children array may move that node. A border without a position also gives the origin.
    nlohmann::json position = nlohmann::json::array({0.0, 0.0, 0.0});
    if (border)
        position = border->value("position", position);
    else if (warning)
        *warning = "the level base has no child Border; elements placed at its root";
    if (!level.contains("children") || !level["children"].is_array()) level["children"] = nlohmann::json::array();
    for (size_t i = 0; i < lines.size(); ++i)
        level["children"].push_back(ElementNode("_line" + std::to_string(i), position, lines[i], DEFAULT_LINE_SPEED, false));
    for (size_t j = 0; j < colors.size(); ++j)
        level["children"].push_back(
            ElementNode("__color" + std::to_string(j), position, colors[j], DEFAULT_COLOR_SPEED, true));
    // Numbering starts with colour elements already in the base. If it has none, two colour
    // sprites get 0 and -1, while line elements keep 0 because they have no FlagPaintColor.
    int k = 0;
    Walk(level, k);  // UpdateColorAndOrder on JSON
    return level;
}
}  // namespace FlagAuthoring
