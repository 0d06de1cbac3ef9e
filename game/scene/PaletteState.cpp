/*
 * Looks the controller's palette up afresh on each call and changes nothing in it. The queries
 * start at Find, so a missing controller or a palette of another type gives a plain answer: false,
 * null or an object saying it is not present.
 */
#include "game/scene/PaletteState.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"
#include "game/scene/ScenePath.h"

using nlohmann::json;

namespace {
double R4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
}  // namespace

ColorGroup* PaletteState::Find() {
    GameManager* gm = GameManager::Instance;
    return gm ? dynamic_cast<ColorGroup*>(gm->colorGroup) : nullptr;
}

bool PaletteState::IsSettled() {
    ColorGroup* p = Find();
    if (!p || !p->canvasGroup || !p->canvasGroup->interactable || !p->canvasGroup->blocksRaycasts) return false;
    auto* rt = p->GetComponent<RectTransform>();
    if (!rt) return false;
    // The group can accept taps while the panel is still away from its place, so the position is
    // checked too; less than half a unit off on both axes counts as arrived.
    Vector2 d = rt->anchoredPosition() - p->showPos;
    return std::abs(d.x) < 0.5f && std::abs(d.y) < 0.5f;
}

GameObject* PaletteState::ButtonFor(int index) {
    ColorGroup* p = Find();
    if (!p || index < 0 || index >= int(p->buttons.size())) return nullptr;
    ColorButton* b = p->buttons[index];
    return b && b->gameObject->activeInHierarchy() ? b->gameObject : nullptr;
}

json PaletteState::Describe() {
    ColorGroup* p = Find();
    if (!p) return {{"present", false}};
    json colors = json::array(), buttons = json::array();
    // Both arrays grow together, so equal positions belong to one button. Hidden buttons are
    // skipped: if button 0 is hidden, button 1 is listed first, yet ButtonFor still needs index 1
    // for it.
    for (ColorButton* b : p->buttons) {
        if (!b || !b->gameObject->activeInHierarchy()) continue;
        Color c = b->imgColor ? b->imgColor->color : Color::White();
        colors.push_back({R4(c.r), R4(c.g), R4(c.b), R4(c.a)});
        buttons.push_back(ScenePath::Of(*b->gameObject));
    }
    return {{"present", true},
            {"shown", p->canvasGroup && p->canvasGroup->alpha > 0},
            {"open", IsSettled()},
            {"alpha", p->canvasGroup ? R4(p->canvasGroup->alpha) : 0.0},
            {"colors", colors},
            {"buttons", buttons},
            {"changeColorPanel", p->changeColorGroup ? R4(p->changeColorGroup->alpha) : 0.0}};
}
