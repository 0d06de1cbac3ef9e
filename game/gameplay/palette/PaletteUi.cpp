/*
 * Builds the palette, its change-colour panel and the separate hint, skip and level-selection
 * buttons in code, and links them as a scene would. The palette, the panel and the level-selection
 * button are built inactive and switched on only once their fields are set, because their
 * components read those fields when they wake or start. BuildPalette returns the created parts in
 * a struct, and Wire then hands these and the single buttons to the GameManager.
 */
#include "game/gameplay/palette/PaletteUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ButtonAutoDraw.h"
#include "game/gameplay/palette/ButtonNameGroup.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"
#include "game/gameplay/palette/SkipLevelButton.h"

namespace PaletteUi {
namespace {
const Color PANEL_COLOR{1, 1, 1, 0.92f};
const Color BADGE_COLOR{0.93f, 0.22f, 0.2f, 1};
const Color ADS_COLOR{0.98f, 0.75f, 0.15f, 1};

// A rect placed by its anchor point and pivot (both the same corner or edge), at `pos` from it.
RectTransform* Place(GameObject* g, Vector2 anchor, Vector2 pos, Vector2 size) {
    // Used without a null test, so the object must already have a RectTransform, as those from
    // CreateUiObject do.
    auto* rt = g->GetComponent<RectTransform>();
    // Both anchors fall on one point, so the rectangle does not stretch with its parent and the
    // size delta is its full size.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

GameObject* Child(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, anchor, pos, size);
    return g;
}

Image* Decoration(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    auto* img = Child(name, parent, anchor, pos, size)->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;  // taps belong to the button underneath
    return img;
}

// A booster face: a count badge while free uses last, an advert icon once they are gone.
template <class Booster>
Booster* BuildBooster(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos) {
    GameObject* g = Child(name, parent, anchor, pos, BOOSTER_SIZE);
    g->AddComponent<Image>();
    auto* button = g->AddComponent<Button>();
    Decoration("Icon", g->transform, {0.5f, 0.5f}, {0, 0}, {100, 100}, Color::Black());
    // Anchored to the top right corner and moved by 10 on both axes, so the icon sticks out over
    // the button's edge. The count badge does the same at the top left.
    auto* ads = Decoration("ImgAds", g->transform, {1, 1}, {10, 10}, {64, 64}, ADS_COLOR);
    // The count's red dot is drawn behind its digits by the same object, so the two hide together
    // when the last free use goes.
    GameObject* count = Child("TxtFreeCount", g->transform, {0, 1}, {-10, 10}, {64, 64});
    Image* dot = count->AddComponent<Image>();
    dot->color = BADGE_COLOR;
    dot->raycastTarget = false;
    auto* txt = count->AddComponent<Text>();
    txt->fontSize = 40;
    txt->alignment = TextAnchor::MiddleCenter;
    // A number wider than the 64-unit badge runs over its edge instead of wrapping to a second
    // line.
    txt->horizontalOverflow = HorizontalWrapMode::Overflow;
    txt->raycastTarget = false;
    auto* booster = g->AddComponent<Booster>();
    // Both pointers must be set before the booster's Start, which displays the count through them.
    booster->txtFreeCount = txt;
    booster->imgAds = ads;
    button->onClick.AddListener(booster, [booster] { booster->OnClick(); });
    return booster;
}
}  // namespace

Palette BuildPalette(Transform* canvas, int buttonCount) {
    Palette p;
    GameObject* root = CreateUiObject("ColorGroup", canvas);
    // Inactive until the end, so ColorGroup's Awake waits. Run earlier, it would find no colour
    // buttons and place the palette at the default hidePos.
    root->SetActive(false);
    p.root = root;
    Place(root, {0.5f, 0}, PALETTE_HIDE_POS, PALETTE_SIZE);
    root->AddComponent<Image>()->color = PANEL_COLOR;
    auto* group = root->AddComponent<CanvasGroup>();

    // One row along the bottom of the palette, centred.
    float rowWidth = buttonCount * COLOR_BUTTON_SIZE.x + (buttonCount - 1) * COLOR_BUTTON_SPACING;
    // The row has one gap fewer than buttons. For instance, 3 buttons 100 wide with gaps of 20
    // take 340; in a palette 500 wide the row starts at (500 - 340) / 2 = 80, and the second
    // button at 80 + 120 = 200. A row wider than the palette gives a negative start and sticks out
    // equally on both sides.
    float x0 = (PALETTE_SIZE.x - rowWidth) / 2;
    for (int i = 0; i < buttonCount; ++i) {
        Vector2 pos{x0 + i * (COLOR_BUTTON_SIZE.x + COLOR_BUTTON_SPACING), 30};
        // Created in index order, which is also the hierarchy order in which ColorGroup collects
        // them, so button i shows colour i of the level.
        GameObject* b = Child("ColorButton" + std::to_string(i), root->transform, {0, 0}, pos, COLOR_BUTTON_SIZE);
        b->AddComponent<Image>();
        auto* button = b->AddComponent<Button>();
        auto* cb = b->AddComponent<ColorButton>();
        cb->imgColor = Decoration("Color", b->transform, {0.5f, 0.5f}, {0, 0}, {90, 90}, Color::White());
        // The index is captured by value, so each button reports its own place and not the loop's
        // final count.
        button->onClick.AddListener(cb, [i] {
            if (GameManager::Instance) GameManager::Instance->PickColor(i);
        });
        p.buttons.push_back(cb);
    }
    p.btnAutoDraw = BuildBooster<ButtonWatchAdsAutoDraw>("BtnAutoDraw", root->transform, {1, 1}, {-20, -10});

    // The panel sits beside the ready brush, outside the palette: the palette's group is at
    // alpha 0 while the panel shows.
    GameObject* panel = CreateUiObject("ChangeColorGroup", canvas);
    // Kept off while it is filled, so the components inside do not start before their links are
    // set.
    panel->SetActive(false);
    p.changeColorPanel = panel;
    Place(panel, {1, 0}, {-40, 260}, {360, 190});
    panel->AddComponent<Image>()->color = PANEL_COLOR;
    p.changeColorGroup = panel->AddComponent<CanvasGroup>();
    // Invisible and closed to taps from the outset; the panel's object stays active later, and
    // ColorGroup shows or hides it through this group alone.
    p.changeColorGroup->alpha = 0;
    p.changeColorGroup->interactable = false;
    p.changeColorGroup->blocksRaycasts = false;
    GameObject* autoColor = Child("BtnAutoColor", panel->transform, {0, 0.5f}, {20, 0}, BOOSTER_SIZE);
    autoColor->GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    p.btnAutoColorImage = autoColor->AddComponent<Image>();
    p.btnAutoColor = autoColor->AddComponent<Button>();
    // Must share the object with the Button, because its Start looks for one there and otherwise
    // only warns.
    autoColor->AddComponent<ButtonAutoDraw>();
    p.btnAutoDrawChangeColor =
        BuildBooster<ButtonWatchAdsAutoDraw>("BtnAutoDrawChangeColor", panel->transform, {1, 0.5f}, {-20, 0});
    p.btnAutoDrawChangeColor->GetComponent<RectTransform>()->SetPivot({1, 0.5f});

    // Added last, when everything it refers to exists. The root is still inactive, so the fields
    // below are filled before its Awake reads them.
    p.colorGroup = root->AddComponent<ColorGroup>();
    p.colorGroup->showPos = PALETTE_SHOW_POS;
    p.colorGroup->hidePos = PALETTE_HIDE_POS;
    // Given directly, so Awake neither searches for a group nor adds one.
    p.colorGroup->canvasGroup = group;
    p.colorGroup->changeColorGroup = p.changeColorGroup;
    p.colorGroup->btnAutoDraw = p.btnAutoDraw;
    p.colorGroup->btnAutoDrawChangeColor = p.btnAutoDrawChangeColor;

    panel->SetActive(true);
    // ColorGroup wakes here, collects the buttons, moves the palette to hidePos and makes it
    // transparent, so activation does not flash it on the screen.
    root->SetActive(true);
    return p;
}

ButtonWatchAdsHint* BuildHintButton(Transform* canvas) {
    auto* hint = BuildBooster<ButtonWatchAdsHint>("BtnHint", canvas, {1, 1}, {-40, -260});
    // Hidden until the session controller shows it (from the fourth flag) or the hint gift does.
    hint->gameObject->SetActive(false);
    return hint;
}

SkipLevelButton* BuildSkipLevelButton(Transform* canvas) {
    GameObject* g = CreateUiObject("SkipLevel", canvas);
    // Still inactive on return, unlike the level-selection button; whoever uses it decides when it
    // appears.
    g->SetActive(false);
    Place(g, {0, 1}, {40, -260}, {240, 120});
    g->AddComponent<Image>()->color = ADS_COLOR;
    auto* group = g->AddComponent<CanvasGroup>();
    auto* button = g->AddComponent<Button>();
    auto* label = Child("Label", g->transform, {0.5f, 0.5f}, {0, 0}, {220, 100})->AddComponent<Text>();
    label->SetText("SKIP");
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::Black();
    // Keeps the label from catching taps meant for the button beneath it.
    label->raycastTarget = false;
    auto* skip = g->AddComponent<SkipLevelButton>();
    skip->group = group;
    skip->button = button;
    // The GameManager is looked up at the tap, so the button can be built before one exists.
    button->onClick.AddListener(skip, [] {
        if (GameManager::Instance) GameManager::Instance->SkipLevel();
    });
    return skip;
}

ButtonNameGroup* BuildNameGroupButton(Transform* canvas) {
    GameObject* g = CreateUiObject("ButtonNameGroup", canvas);
    // Off until redDot is set, as the component's watch checks the dot as soon as it starts.
    g->SetActive(false);
    Place(g, {0, 1}, {40, -100}, {140, 140});
    g->AddComponent<Image>();
    auto* button = g->AddComponent<Button>();
    Decoration("Icon", g->transform, {0.5f, 0.5f}, {0, 0}, {90, 90}, Color::Black());
    auto* dot = Decoration("RedDot", g->transform, {1, 1}, {0, 0}, {40, 40}, BADGE_COLOR);
    // The dot begins hidden and is switched on by the component's first check if the player
    // qualifies, so others never see it flash.
    dot->gameObject->SetActive(false);
    auto* names = g->AddComponent<ButtonNameGroup>();
    names->redDot = dot->gameObject;
    button->onClick.AddListener(names, [names] { names->OnClick(); });
    g->SetActive(true);
    return names;
}

// A null part leaves the GameManager's present link alone, so a scene can be wired in pieces or
// keep a button of its own.
void Wire(GameManager& gm, const Palette& palette, ButtonWatchAdsHint* hint, SkipLevelButton* skip) {
    if (palette.colorGroup) gm.colorGroup = palette.colorGroup;
    // The palette's booster, not the twin on the change-colour panel; the auto-draw gift flies to
    // this one and refreshes its count.
    if (palette.btnAutoDraw) gm.btnAutoDraw = palette.btnAutoDraw->gameObject;
    if (palette.btnAutoColorImage) gm.btnAutoColorNotAutoDraw = palette.btnAutoColorImage;
    if (hint) gm.watchAdsHint = hint->gameObject;
    if (skip) gm.skiplevel = skip->gameObject;
}
}  // namespace PaletteUi
