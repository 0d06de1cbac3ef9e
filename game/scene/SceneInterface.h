#pragma once
// The gameplay interface on its canvas, back to front: the drawing area (any touch that no button
// takes holds the pen), the country title, the three small gameplay buttons along the top, and the
// palette with its boosters along the bottom. Every button clicks through the sound bank.
#include "game/gameplay/palette/PaletteUi.h"

class AudioClip;
class Canvas;
class GameManager;
class PenDrawArea;
class SceneArt;
class Text;

namespace SceneInterface {
struct Parts {
    Canvas* canvas = nullptr;
    PenDrawArea* drawArea = nullptr;
    Text* txtCountry = nullptr;
    PaletteUi::Palette palette;
    ButtonWatchAdsHint* hint = nullptr;
    SkipLevelButton* skip = nullptr;
    ButtonNameGroup* nameGroup = nullptr;
};

Parts Build(SceneArt& art, AudioClip* click);
// The controller's references to the interface.
void Wire(GameManager& gm, const Parts& ui);
}  // namespace SceneInterface
