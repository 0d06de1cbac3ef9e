/*
 * Each late update packs the shown buttons into a bit mask and lays the row out again only when
 * the mask differs from the last one laid out. Layout then sizes and centres the buttons from the
 * tray's size; a change of tray size alone does not trigger it.
 */
#include "game/scene/PaletteRow.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"

void PaletteRow::Awake() {
    if (!palette) palette = GetComponent<ColorGroup>();
}

void PaletteRow::OnCloned(const CloneMap& map) { map.RemapInPlace(palette); }

// Bits 0 to 30 stand for colour buttons and bit 31 for the booster, hence the limit of 31.
uint32_t PaletteRow::ShownMask() const {
    uint32_t mask = 0;
    for (size_t i = 0; i < palette->buttons.size() && i < 31; ++i)
        if (palette->buttons[i] && palette->buttons[i]->gameObject->activeSelf()) mask |= 1u << i;
    if (palette->btnAutoDraw && palette->btnAutoDraw->gameObject->activeSelf()) mask |= 1u << 31;
    return mask;
}

void PaletteRow::LateUpdate() {
    if (palette && ShownMask() != laidOut) Layout();
}

void PaletteRow::Layout() {
    if (!palette) return;
    // Stored before the tray check, so an object without a RectTransform is not tried again every
    // frame.
    laidOut = ShownMask();
    auto* tray = GetComponent<RectTransform>();
    if (!tray) return;
    Vector2 size = tray->sizeDelta();
    bool booster = laidOut >> 31;
    std::vector<RectTransform*> shown;
    for (ColorButton* b : palette->buttons)
        if (b && b->gameObject->activeSelf()) shown.push_back(b->GetComponent<RectTransform>());
    // With a 1000 by 200 tray, four buttons, the booster and the default sizes, room is 748 and
    // side is min(150, 148, 167.5) = 148. The row is then 670 wide and its first centre lies at x
    // = -361. Testing n first avoids a division by zero.
    float room = size.x - 2 * spacing - (booster ? boosterSpace : 0);
    int n = int(shown.size());
    float side = n ? std::min({buttonSize, size.y - 2 * spacing, (room - (n - 1) * spacing) / float(n)}) : buttonSize;
    float rowWidth = n * side + (n - 1) * spacing;
    float x = -size.x / 2 + spacing + (room - rowWidth) / 2 + side / 2;
    for (RectTransform* rt : shown) {
        if (!rt) continue;
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({side, side});
        rt->SetAnchoredPosition({x, 0});
        x += side + spacing;
        if (auto* cb = rt->GetComponent<ColorButton>(); cb && cb->imgColor)
            if (auto* discRect = cb->imgColor->GetComponent<RectTransform>()) discRect->SetSizeDelta({side * disc, side * disc});
    }
    if (booster)
        if (auto* rt = palette->btnAutoDraw->GetComponent<RectTransform>()) {
            rt->SetAnchors({1, 0.5f}, {1, 0.5f});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetAnchoredPosition({-spacing - boosterSpace / 2, 0});
        }
}
