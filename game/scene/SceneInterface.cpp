/*
 * Builds the gameplay canvas in code and hands its pieces to the controller. Build creates an
 * inactive canvas, adds the drawing area, title, caption, small buttons and palette in that order,
 * then switches the canvas on. Sibling order matters, since the drawing area has to lie beneath
 * whatever takes touches itself. The palette and boosters come from PaletteUi as plain shapes and
 * are then given pictures, sizes and positions that fit SceneLayout. Wire runs afterwards on the
 * Parts that Build returned, filling the GameManager's references and registering what the
 * rewarded adverts do.
 */
#include "game/scene/SceneInterface.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ButtonGameplayReplay.h"
#include "game/gameplay/ButtonGameplaySelectLevel.h"
#include "game/gameplay/ButtonGameplaySetting.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PenDrawArea.h"
#include "game/gameplay/palette/ButtonNameGroup.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"
#include "game/gameplay/palette/SkipLevelButton.h"
#include "game/progression/levelselect/TextLevel.h"
#include "game/scene/PaletteRow.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneRewardActions.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/audio/ButtonSound.h"

namespace {
using namespace SceneLayout;

const Color INK{0.11f, 0.21f, 0.34f, 1};  // titles and icons

using SceneUi::Place;
using SceneUi::Stretch;

// Fits the sprite inside the rect without distorting it. Touch handling is left at the Image's
// default, unlike the title plate, which turns it off.
Image* Picture(GameObject* g, SpritePtr s) {
    auto* img = g->AddComponent<Image>();
    img->sprite = std::move(s);
    img->preserveAspect = true;
    return img;
}

// Makes a square button whose action lives entirely in Behaviour. The Button component is added
// first, so it is already on the object when Behaviour arrives; keep that order. The position is
// measured from the anchor, so a right-hand button takes a negative x.
template <class Behaviour>
Behaviour* SmallButton(Transform* canvas, SceneArt& art, const char* name, const char* picture, Vector2 anchor, Vector2 pos) {
    GameObject* g = CreateUiObject(name, canvas);
    Place(g, anchor, pos, {SMALL_BUTTON, SMALL_BUTTON});
    Picture(g, art.SpriteOf(picture));
    g->AddComponent<Button>();
    return g->AddComponent<Behaviour>();
}

// Full screen, past the column too, and first under the canvas: every button lies on top of it.
PenDrawArea* BuildDrawArea(Transform* canvas) {
    GameObject* g = CreateUiObject("PenDrawArea", canvas);
    Stretch(g, {-COLUMN_BLEED, 0});
    g->AddComponent<Image>()->color = Color::Clear();  // catches touches, draws nothing
    return g->AddComponent<PenDrawArea>();
}

// The plate and its text both ignore touches, so a stroke that starts on the title reaches the
// drawing area underneath instead of being swallowed. The returned Text is what Wire gives the
// controller for the country name.
Text* BuildTitle(Transform* canvas, SceneArt& art) {
    GameObject* plate = CreateUiObject("TitlePlate", canvas);
    Place(plate, {0.5f, 1}, {0, TITLE_Y}, TITLE_SIZE);
    auto* img = plate->AddComponent<Image>();
    img->sprite = art.SpriteOf("title_plate");
    img->raycastTarget = false;
    GameObject* g = CreateUiObject("TxtCountry", plate->transform);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    // Insets from the plate's edges: of its 820 × 124 the text gets 720 × 102, raised 3 units
    // above the middle because the bottom inset is larger. Best fit then shrinks long country
    // names from 68 down to 34.
    rt->SetOffsetMin({50, 14});
    rt->SetOffsetMax({-50, -8});
    auto* txt = g->AddComponent<Text>();
    txt->font = Font::Title();
    txt->fontSize = 68;
    txt->resizeTextForBestFit = true;
    txt->resizeTextMinSize = 34;
    txt->resizeTextMaxSize = 68;
    txt->alignment = TextAnchor::MiddleCenter;
    txt->color = INK;
    txt->raycastTarget = false;
    return txt;
}

// Looks at direct children only and stops at the first name match. A null object, a missing child
// or a child without an Image all give null, which Skin accepts, so callers need no checks of
// their own.
Image* ImageAt(GameObject* g, const char* child = nullptr) {
    if (!g) return nullptr;
    if (!child) return g->GetComponent<Image>();
    for (auto& c : g->Children())
        if (c->name == child) return c->GetComponent<Image>();
    return nullptr;
}

// The palette builder draws plain shapes; the scene gives them their pictures.
void Skin(Image* img, SpritePtr s) {
    // Without a picture the builder's plain shape and colour stay, so missing art still leaves a
    // visible control. With one, the colour goes to white, as the shape's old colour would tint
    // the sprite.
    if (!img || !s) return;
    img->sprite = std::move(s);
    img->color = Color::White();
}

void SkinBooster(GameObject* g, SceneArt& art, const char* icon) {
    Skin(ImageAt(g), art.SpriteOf("button_round"));
    Skin(ImageAt(g, "Icon"), art.SpriteOf(icon));
    Skin(ImageAt(g, "ImgAds"), art.SpriteOf("icon_ads"));
    Skin(ImageAt(g, "TxtFreeCount"), art.SpriteOf("badge"));  // the count's dot
}

// Both anchor corners go to the same point, so the rect does not stretch with the canvas and keeps
// the size the builder gave it. The position then runs from that point to the pivot.
void Reposition(GameObject* g, Vector2 anchor, Vector2 pivot, Vector2 pos) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
}

void BuildPalette(Transform* c, SceneArt& art, SceneInterface::Parts& p) {
    p.palette = PaletteUi::BuildPalette(c);
    // A lower tray than the builder's: one row of buttons, the booster beside them.
    p.palette.root->GetComponent<RectTransform>()->SetSizeDelta({PaletteUi::PALETTE_SIZE.x, PALETTE_HEIGHT});
    // Shown clear of the bottom banner's strip; the change-colour panel stays level with it.
    if (p.palette.colorGroup) p.palette.colorGroup->showPos = {0, PALETTE_Y};
    if (p.palette.changeColorPanel)
        p.palette.changeColorPanel->GetComponent<RectTransform>()->SetAnchoredPosition({-EDGE_MARGIN, PALETTE_Y + 20});
    p.palette.root->AddComponent<PaletteRow>();
    Skin(ImageAt(p.palette.root), art.SpriteOf("palette_panel"));
    Skin(ImageAt(p.palette.changeColorPanel), art.SpriteOf("palette_panel"));
    // Fetched once and shared by all the swatches. The ring goes through Skin and turns white; the
    // fill swaps just its sprite, because Skin would wipe out the colour that tells one swatch
    // from another.
    SpritePtr ring = art.SpriteOf("swatch_ring"), fill = art.SpriteOf("swatch_fill");
    for (ColorButton* b : p.palette.buttons) {
        Skin(ImageAt(b->gameObject), ring);
        if (b->imgColor && fill) b->imgColor->sprite = fill;  // keeps its colour: the level tints it
    }
    if (p.palette.btnAutoDraw) SkinBooster(p.palette.btnAutoDraw->gameObject, art, "icon_autodraw");
    if (p.palette.btnAutoDrawChangeColor) SkinBooster(p.palette.btnAutoDrawChangeColor->gameObject, art, "icon_autodraw");
    // Assigned directly for the same reason as the swatch fills: the image's present colour has to
    // survive.
    if (p.palette.btnAutoColorImage && fill) p.palette.btnAutoColorImage->sprite = fill;

    // The hint and the red-dot level button join the small buttons in the top row, the skip
    // button waits in the caption row, right of "LEVEL n".
    float left = EDGE_MARGIN + SMALL_BUTTON / 2, step = SMALL_BUTTON + 20;
    // With left = 40 + 75 = 115 and step = 150 + 20 = 170, the hint is centred 285 in from the
    // right edge and the level button 285 in from the left, one place inside the outermost small
    // buttons.
    p.hint = PaletteUi::BuildHintButton(c);
    SkinBooster(p.hint->gameObject, art, "icon_hint");
    Reposition(p.hint->gameObject, {1, 1}, {0.5f, 0.5f}, {-(left + step), TOP_ROW_Y});
    p.nameGroup = PaletteUi::BuildNameGroupButton(c);
    Skin(ImageAt(p.nameGroup->gameObject), art.SpriteOf("button_levels"));
    // The button_levels picture now covers the whole button, so the builder's separate icon is
    // switched off rather than drawn over it.
    if (Image* icon = ImageAt(p.nameGroup->gameObject, "Icon")) icon->gameObject->SetActive(false);
    Skin(ImageAt(p.nameGroup->gameObject, "RedDot"), art.SpriteOf("badge"));
    Reposition(p.nameGroup->gameObject, {0, 1}, {0.5f, 0.5f}, {left + step, TOP_ROW_Y});
    p.skip = PaletteUi::BuildSkipLevelButton(c);
    Skin(ImageAt(p.skip->gameObject), art.SpriteOf("pill_button"));
    Reposition(p.skip->gameObject, {0.5f, 1}, {0.5f, 0.5f}, SKIP_POS);
    p.skip->GetComponent<RectTransform>()->SetSizeDelta(SKIP_SIZE);
    // The label is sized apart from the button, so it has to follow the new size: 180 × 90 leaves
    // it 160 × 80. Change SKIP_SIZE and both move together.
    if (Transform* label = p.skip->transform()->Find("Label"))
        label->gameObject->GetComponent<RectTransform>()->SetSizeDelta({SKIP_SIZE.x - 20, SKIP_SIZE.y - 10});
}
// "LEVEL n" under the title, and beside it the way back to the previous level.
void BuildCaption(Transform* canvas, SceneArt& art) {
    // No string is set here; TextLevel sits on the same object as the Text and is responsible for
    // it.
    GameObject* g = CreateUiObject("TxtLevel", canvas);
    Place(g, {0.5f, 1}, {0, CAPTION_Y}, CAPTION_SIZE);
    auto* txt = g->AddComponent<Text>();
    txt->font = Font::Title();
    txt->fontSize = 56;
    txt->resizeTextForBestFit = true;
    txt->resizeTextMinSize = 28;
    txt->resizeTextMaxSize = 56;
    txt->alignment = TextAnchor::MiddleCenter;
    txt->color = INK;
    txt->raycastTarget = false;
    g->AddComponent<TextLevel>();

    // Centred 150 + 48 + 10 = 208 left of the middle, so its right edge stops 10 short of the
    // caption's. The skip button mirrors it on the other side, centred at 260 with a gap of 20.
    GameObject* back = CreateUiObject("BtnPreviousLevel", canvas);
    Place(back, {0.5f, 1}, {-(CAPTION_SIZE.x / 2 + CAPTION_BUTTON / 2 + 10), CAPTION_Y}, {CAPTION_BUTTON, CAPTION_BUTTON});
    Picture(back, art.SpriteOf("button_round"));
    SceneUi::Label(back->transform, "Glyph", "\u2039", 64, {-3, 6}, {80, 80}, INK, false);  // 64: the largest that fits its box
    // The manager is looked up at the moment of the tap, not captured, so the button can be built
    // before a GameManager exists and does nothing while there is none.
    back->AddComponent<Button>()->onClick.AddListener([] {
        if (GameManager::Instance) GameManager::Instance->PrevisourLevel();
    });
}
}  // namespace

SceneInterface::Parts SceneInterface::Build(SceneArt& art, AudioClip* click) {
    Parts p;
    GameObject* root = CreateUiObject("Canvas");
    // Everything up to the click sound is added while the root is inactive, then comes on in one
    // go. New widgets belong between the two SetActive calls, under this root.
    root->SetActive(false);
    p.canvas = root->AddComponent<Canvas>();
    p.canvas->maxAspect = COLUMN_ASPECT;
    Transform* c = root->transform;

    p.drawArea = BuildDrawArea(c);
    p.txtCountry = BuildTitle(c, art);
    BuildCaption(c, art);

    // The same sum as in BuildPalette, which fills the gaps in this row; change both together. On
    // the 1080 reference the centres fall at 115, 285 and 455 from the left, then at 795 and 965
    // for the hint and replay.
    float left = EDGE_MARGIN + SMALL_BUTTON / 2;
    SmallButton<ButtonGameplaySetting>(c, art, "BtnSetting", "button_settings", {0, 1}, {left, TOP_ROW_Y});
    SmallButton<ButtonGameplaySelectLevel>(c, art, "BtnSelectLevel", "button_levels", {0, 1},
                                           {left + 2 * (SMALL_BUTTON + 20), TOP_ROW_Y});
    SmallButton<ButtonGameplayReplay>(c, art, "BtnReplay", "button_undo", {1, 1}, {-left, TOP_ROW_Y});
    BuildPalette(c, art, p);

    // Every button built above, the hidden ones too, clicks when tapped.
    root->AddComponent<ButtonSound>()->buttonSound = click;
    root->SetActive(true);
    return p;
}

// Needs the Parts of a finished Build. It also adds a SceneRewardActions component to the
// manager's object, so call it once per manager.
void SceneInterface::Wire(GameManager& gm, const Parts& ui) {
    gm.txtCountry = ui.txtCountry;
    PaletteUi::Wire(gm, ui.palette, ui.hint, ui.skip);
    // Reward actions. Action 0 also follows every free hint, so it shows the flag and leaves the
    // count alone (the hint's own OnWatchAdsComplete would zero the hints still owned).
    auto& actions = gm.gameObject->AddComponent<SceneRewardActions>()->actions;
    // The callback outlives this function, so it keeps a Handle by value and tests it when it
    // runs, instead of holding a reference to gm.
    actions[ButtonWatchAdsHint::AD_ID] = [g = Handle<GameManager>(&gm)] {
        if (g) g->Hint();
    };
    // The palette may come without an auto-draw button; the handle is then empty and the reward
    // does nothing.
    actions[ButtonWatchAdsAutoDraw::AD_ID] = [b = Handle<ButtonWatchAdsAutoDraw>(ui.palette.btnAutoDraw)] {
        if (b) b->OnWatchAdsComplete();
    };
}
