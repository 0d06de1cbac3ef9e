#pragma once
// Builds the palette and the booster buttons as canvas objects (RectTransform, Image, Button),
// wired to their components and taps, so the game scene and the tests share one construction.
// Laid out for the 1080×1920 portrait reference; sprites are left to the caller (plain
// rectangles until set). Every root is built inactive, filled in, then woken, so each component
// wakes with its fields and children in place.
#include <vector>

#include "engine/core/Math.h"

class Button;
class ButtonNameGroup;
class ButtonWatchAdsAutoDraw;
class ButtonWatchAdsHint;
class CanvasGroup;
class ColorButton;
class ColorGroup;
class GameManager;
class GameObject;
class Image;
class SkipLevelButton;
class Text;
class Transform;

namespace PaletteUi {
constexpr int DEFAULT_BUTTON_COUNT = 8;
constexpr Vector2 PALETTE_SIZE{1040, 300};        // canvas units, anchored bottom centre
constexpr Vector2 PALETTE_SHOW_POS{0, 40};
constexpr Vector2 PALETTE_HIDE_POS{0, -360};      // below the bottom edge
constexpr Vector2 COLOR_BUTTON_SIZE{110, 110};
constexpr float COLOR_BUTTON_SPACING = 12;
constexpr Vector2 BOOSTER_SIZE{150, 150};

struct Palette {
    GameObject* root = nullptr;  // "ColorGroup"
    ColorGroup* colorGroup = nullptr;
    std::vector<ColorButton*> buttons;
    ButtonWatchAdsAutoDraw* btnAutoDraw = nullptr;
    GameObject* changeColorPanel = nullptr;  // "ChangeColorGroup", a sibling of the palette
    CanvasGroup* changeColorGroup = nullptr;
    ButtonWatchAdsAutoDraw* btnAutoDrawChangeColor = nullptr;
    Button* btnAutoColor = nullptr;       // ButtonAutoDraw: finish at double speed in the picked colour
    Image* btnAutoColorImage = nullptr;   // tinted with the picked colour (GameManager's btnAutoColorNotAutoDraw)
};

// The palette with `buttonCount` colour buttons (tap i picks colour i) and its auto-draw booster,
// and the change-colour panel with the second auto-draw booster and the auto-colour button.
// `canvas` is the gameplay interface's canvas (or any rect under it).
Palette BuildPalette(Transform* canvas, int buttonCount = DEFAULT_BUTTON_COUNT);
ButtonWatchAdsHint* BuildHintButton(Transform* canvas);
// Its tap skips the level (GameManager::SkipLevel). Built hidden: the session controller shows it.
SkipLevelButton* BuildSkipLevelButton(Transform* canvas);
ButtonNameGroup* BuildNameGroupButton(Transform* canvas);

// Points the session controller's scene references at what was built (any may be null).
void Wire(GameManager& gm, const Palette& palette, ButtonWatchAdsHint* hint, SkipLevelButton* skip);
}  // namespace PaletteUi
