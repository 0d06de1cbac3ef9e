#include "game/scene/SceneFlow.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/FlagDemo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/gameplay/camera/DifficultyDisplay.h"
#include "game/content/AddresableProperty.h"
#include "game/content/PackCatalog.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/flow/PopupCongratulation.h"
#include "game/progression/flow/PopupLose.h"
#include "game/progression/flow/PopupRemember.h"
#include "game/progression/flow/PopupWin.h"
#include "game/progression/levelselect/ButtonSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevelDataProvider.h"
#include "game/scene/SceneArt.h"
#include "game/scene/PopupLooks.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/CameraFitWidth.h"
#include "game/gameplay/CountryName.h"
#include "game/toolkit/audio/ButtonSound.h"

namespace {
using SceneUi::Place;
using SceneUi::Stretch;
using SceneUi::GREEN;
using SceneUi::INK;
using SceneUi::Label;
using SceneUi::Picture;

const Color DIM{0.04f, 0.08f, 0.16f, 0.55f};
const Color RED{0.88f, 0.27f, 0.27f, 1};
const Color LOSE_DIM{0.04f, 0.08f, 0.16f, 0.3f};  // light enough to see the flag's colours through
constexpr float LOSE_CARD_Y = 415;                 // card centre from the bottom edge, below the flag
constexpr int POPUP_CANVAS_ORDER = 10;  // above the gameplay canvas
constexpr int LEVELS_PER_PAGE = 12;           // level buttons a page: 3 across, 4 down

// A popup object: full screen, dims what lies under it (past the column too) and takes its
// touches, hidden until used. What it holds is placed from its horizontal centre.
GameObject* Popup(Transform* canvas, const char* name) {
    GameObject* g = CreateUiObject(name, canvas);
    Stretch(g, {-SceneLayout::COLUMN_BLEED, 0});
    Picture(g, nullptr, DIM);
    g->SetActive(false);
    return g;
}

// The card in the middle of a popup.
GameObject* Card(GameObject* popup, SceneArt& art, Vector2 size, Vector2 pos = {0, 0}) {
    GameObject* g = CreateUiObject("Body", popup->transform);
    Place(g, {0.5f, 0.5f}, pos, size);
    Picture(g, art.SpriteOf("panel"));
    return g;
}

// A round mark with a glyph in it (the win tick, the lose cross).
GameObject* Mark(Transform* parent, SceneArt& art, const char* name, const char* glyph, Color color, Vector2 pos) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {0.5f, 0.5f}, pos, {260, 260});
    Picture(g, art.SpriteOf("button_round"), color);
    Label(g->transform, "Glyph", glyph, 170, {0, 0}, {240, 240}, Color::White(), false);
    return g;
}

// The panel art's header band: its top 88 of 384 rows.
constexpr float HEADER_SHARE = 88.0f / 384;

// A title in a card's header band, white on its blue.
Text* HeaderTitle(GameObject* card, Vector2 cardSize, const char* name, const char* text, int size) {
    float band = cardSize.y * HEADER_SHARE;
    return Label(card->transform, name, text, size, {0, cardSize.y / 2 - band / 2 - 4}, {cardSize.x - 120, band - 24},
                 Color::White());
}

GameObject* BuildWin(Transform* c, SceneArt& art) {
    constexpr Vector2 SIZE{760, 560};
    GameObject* popup = Popup(c, "PopupWin");
    // Above the MREC the popup shows at the bottom (on the reference's 1920 high).
    GameObject* card = Card(popup, art, SIZE, {0, SceneLayout::MREC_CLEAR + 20 + SIZE.y / 2 - 960});
    HeaderTitle(card, SIZE, "TxtWin", "WELL DONE!", 84);
    GameObject* tick = Mark(card->transform, art, "GreenTick", "\u2714", GREEN, {0, -SIZE.y * HEADER_SHARE / 2});
    popup->AddComponent<PopupWin>()->greenTick = tick->transform;
    return popup;
}

// Low on the screen and over a light dim: the flag stays in sight above it, its wrong areas
// blinking, until the restart.
GameObject* BuildLose(Transform* c, SceneArt& art) {
    constexpr Vector2 SIZE{760, 400};
    GameObject* popup = Popup(c, "PopupLose");
    popup->GetComponent<Image>()->color = LOSE_DIM;
    GameObject* card = CreateUiObject("Body", popup->transform);
    Place(card, {0.5f, 0}, {0, LOSE_CARD_Y}, SIZE);
    Picture(card, art.SpriteOf("panel"));
    HeaderTitle(card, SIZE, "TxtLose", "WRONG COLOUR", 76);
    float below = -SIZE.y * HEADER_SHARE / 2;
    GameObject* cross = Mark(card->transform, art, "Cross", "\u2716", RED, {-230, below});
    cross->transform->SetLocalScale({0.6f, 0.6f, 1});
    Label(card->transform, "TxtHint", "The blinking area needs another colour", 44, {70, below}, {440, 150}, INK, false);
    popup->AddComponent<PopupLose>()->body = card->transform;
    popup->AddComponent<WrongAreaBlink>();
    return popup;
}

GameObject* BuildCongratulation(Transform* c, SceneArt& art) {
    GameObject* popup = Popup(c, "PopupCongratulation");
    popup->GetComponent<Image>()->color = Color::Clear();  // the finished flag stays in view
    GameObject* title = CreateUiObject("CompleteTitle", popup->transform);
    Place(title, {0.5f, 1}, {0, -330}, {900, 300});
    Picture(title, art.SpriteOf("title_plate"));
    Label(title->transform, "TxtComplete", "COMPLETE!", 100, {0, 50}, {760, 120});
    Text* country = Label(title->transform, "TxtCountryName", "", 64, {0, -60}, {760, 90}, INK, false);
    for (int i = 0; i < 3; ++i) {
        // Below the finished flag, clear of it on any phone height.
        GameObject* star = CreateUiObject("Star" + std::to_string(i), popup->transform);
        Place(star, {0.5f, 0}, {-150.0f + 150 * i, 560}, {130, 130});
        Picture(star, art.SpriteOf("star"));
    }
    GameObject* next = CreateUiObject("BtnNext", popup->transform);
    Place(next, {0.5f, 0}, {0, 420}, {420, 150});
    Picture(next, art.SpriteOf("pill_button"));
    Label(next->transform, "TxtNext", "NEXT", 72, {0, 0}, {360, 120}, Color::White());
    next->AddComponent<Button>();
    auto* pc = popup->AddComponent<PopupCongratulation>();
    pc->completeTitle = title->transform;
    pc->txtCountryName = country;
    pc->btnNext = next;
    Handle<PopupCongratulation> h(pc);
    next->GetComponent<Button>()->onClick.AddListener([h] {
        if (h) h->ShowAdsAndNext();
    });
    return popup;
}

// The flag on the reminder's card, below its header band.
constexpr Vector2 FLAG_IN_CARD{0, -58};
constexpr Vector2 FLAG_IN_CARD_SIZE{600, 330};

// The card slides up from below the screen, waits in the middle and, for a hint, shrinks to the
// preview's place; the positions are read once the canvas has laid itself out.
PopupRemember* BuildRemember(Transform* c, SceneArt& art, std::vector<GameObject*>& marks) {
    using SceneLayout::REMEMBER_CARD;
    GameObject* popup = CreateUiObject("PopupRemember", c);
    Stretch(popup);
    GameObject* card = Card(popup, art, REMEMBER_CARD);
    Label(card->transform, "TxtRemember", "REMEMBER THIS FLAG", 60, {0, 192}, {680, 80}, Color::White());  // in the header
    GameObject* flag = CreateUiObject("ImgFlag", card->transform);
    Place(flag, {0.5f, 0.5f}, FLAG_IN_CARD, FLAG_IN_CARD_SIZE);
    auto* img = Picture(flag, nullptr);
    img->preserveAspect = true;
    img->raycastTarget = false;
    auto* pr = popup->AddComponent<PopupRemember>();
    pr->imgFlag = img;
    pr->body = card->transform;
    GameObject* start = CreateUiObject("RememberStart", popup->transform);
    Place(start, {0.5f, 0}, {0, -400}, {1, 1});
    GameObject* end = CreateUiObject("RememberEnd", popup->transform);
    Place(end, {0, 0}, SceneLayout::PREVIEW_CENTRE, {1, 1});
    marks = {card, start, end};
    return pr;
}

// Where the hint's card comes to rest: the reminder card at 0.4, holding the target flag. It lies
// on the gameplay canvas, so it goes whenever the gameplay interface does (the result popups, the
// map) and sits under everything drawn on it.
FlagDemo* BuildFlagDemo(Transform* c, SceneArt& art) {
    constexpr float S = SceneLayout::PREVIEW_SCALE;
    GameObject* g = CreateUiObject("FlagDemo", c);
    Place(g, {0, 0}, SceneLayout::PREVIEW_CENTRE, SceneLayout::REMEMBER_CARD * S);
    Picture(g, art.SpriteOf("panel"))->raycastTarget = false;
    GameObject* flag = CreateUiObject("ImgFlag", g->transform);
    Place(flag, {0.5f, 0.5f}, FLAG_IN_CARD * S, FLAG_IN_CARD_SIZE * S);
    auto* img = Picture(flag, nullptr);
    img->preserveAspect = true;
    img->raycastTarget = false;
    auto* demo = g->AddComponent<FlagDemo>();
    demo->image = img;
    g->SetActive(false);
    return demo;
}

ButtonSelectLevel* LevelButton(Transform* grid, SceneArt& art, int i) {
    constexpr float W = 280, H = 230;
    GameObject* g = CreateUiObject("ButtonSelectLevel" + std::to_string(i), grid);
    Place(g, {0.5f, 0.5f}, {(i % 3 - 1) * (W + 30), (1.5f - i / 3) * (H + 20)}, {W, H});
    Picture(g, art.SpriteOf("flag_card"));
    auto* b = g->AddComponent<ButtonSelectLevel>();
    GameObject* demo = CreateUiObject("ImgDemo", g->transform);
    Place(demo, {0.5f, 0.5f}, {0, 22}, {220, 140});
    b->imgDemo = Picture(demo, nullptr);
    b->imgDemo->preserveAspect = true;
    b->imgDemo->raycastTarget = false;
    // A flag still to draw: dark grey with its outlines, over the black silhouette.
    GameObject* cover = CreateUiObject("ImgToDraw", demo->transform);
    Stretch(cover);
    auto* coverImage = Picture(cover, nullptr);
    coverImage->preserveAspect = true;
    coverImage->raycastTarget = false;
    cover->SetActive(false);
    auto* silhouette = g->AddComponent<FlagSilhouette>();
    silhouette->picture = b->imgDemo;
    silhouette->cover = coverImage;
    b->txtName = Label(g->transform, "TxtName", "", 34, {0, -80}, {260, 50}, INK, false);
    GameObject* tick = CreateUiObject("ImgTick", g->transform);
    Place(tick, {1, 1}, {-30, -30}, {56, 56});
    b->imgTick = Picture(tick, art.SpriteOf("button_round"), GREEN);
    GameObject* ads = CreateUiObject("ImgAds", g->transform);
    Place(ads, {0, 1}, {30, -30}, {56, 56});
    b->imgAds = Picture(ads, art.SpriteOf("icon_ads"));
    Button* button = g->AddComponent<Button>();
    Handle<ButtonSelectLevel> h(b);
    button->onClick.AddListener([h] {
        if (h) h->OnClick();
    });
    return b;
}

GameObject* Arrow(Transform* parent, SceneArt& art, const char* name, const char* glyph, Vector2 pos) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {0.5f, 0.5f}, pos, {130, 130});
    Picture(g, art.SpriteOf("button_round"));
    Label(g->transform, "Glyph", glyph, 80, {0, 4}, {110, 110}, INK, false);
    g->AddComponent<Button>();
    return g;
}

// One data provider per level order of the pack: its flag pictures and upper-cased names.
void Providers(PopupSelectLevel& popup, GameObject* root, const PackCatalog* catalog) {
    if (!catalog) return;
    for (size_t order = 0; order < catalog->levelOrders.size(); ++order) {
        const PackLevelOrder& lo = catalog->levelOrders[order];
        GameObject* g = GameObject::Create("Provider_" + lo.name, root->transform);
        auto* p = g->AddComponent<PopupSelectLevelDataProvider>();
        p->levelProperty = g->AddComponent<AddresableProperty>();
        p->spriteReference = catalog->FlagReferences(order);
        for (const std::string& key : lo.keys) {
            auto it = catalog->levels.find(key);
            p->countryNames.push_back(CountryName::ToUpper(it != catalog->levels.end() ? it->second.countryName : key));
        }
        popup.dataProviders.push_back(p);
    }
}

// The card: the title in its header band, the page of flags, and a footer inside it with the
// arrows either side of the page figure.
PopupSelectLevel* BuildSelectLevel(Transform* c, SceneArt& art, const PackCatalog* catalog) {
    constexpr Vector2 SIZE{1000, 1640};
    constexpr float BAND = SIZE.y * HEADER_SHARE;
    constexpr float GRID_H = 4 * 230 + 3 * 20;
    constexpr float GRID_Y = SIZE.y / 2 - BAND - 30 - GRID_H / 2;
    constexpr float FOOTER_Y = GRID_Y - GRID_H / 2 - 95;
    GameObject* popup = Popup(c, "PopupSelectLevel");
    SceneUi::FitBetweenTopBannerAndMrec(popup, SIZE.y + 40);  // the close button stands out 20 above
    popup->AddComponent<CanvasGroup>();
    GameObject* body = Card(popup, art, SIZE);
    auto* bodyGroup = body->AddComponent<CanvasGroup>();
    HeaderTitle(body, SIZE, "TxtTitle", "CHOOSE A FLAG", 80);
    GameObject* grid = CreateUiObject("Grid", body->transform);
    Place(grid, {0.5f, 0.5f}, {0, GRID_Y}, {900, GRID_H});

    auto* ps = popup->AddComponent<PopupSelectLevel>();
    for (int i = 0; i < LEVELS_PER_PAGE; ++i) ps->buttons.push_back(LevelButton(grid->transform, art, i));
    ps->bodyCanvas = bodyGroup;
    Providers(*ps, popup, catalog);

    Handle<PopupSelectLevel> h(ps);
    GameObject* prev = Arrow(body->transform, art, "BtnPrevious", "<", {-300, FOOTER_Y});
    prev->GetComponent<Button>()->onClick.AddListener([h] {
        if (h) h->Previous();
    });
    GameObject* next = Arrow(body->transform, art, "BtnNext", ">", {300, FOOTER_Y});
    next->GetComponent<Button>()->onClick.AddListener([h] {
        if (h) h->Next();
    });
    Text* page = Label(body->transform, "TxtPage", "1 / 1", 60, {0, FOOTER_Y}, {360, 90}, INK, false);
    auto* indicator = page->gameObject->AddComponent<PageIndicator>();
    indicator->popup = ps;
    indicator->text = page;
    GameObject* close = CreateUiObject("BtnClose", body->transform);
    Place(close, {1, 1}, {-40, -40}, {120, 120});
    Picture(close, art.SpriteOf("button_round"), RED);
    Label(close->transform, "Glyph", "\u2716", 64, {0, 0}, {100, 100}, Color::White(), false);
    ps->btnClose = close->AddComponent<Button>();
    ps->btnClose->onClick.AddListener([h] {
        if (h) h->Close();
    });
    return ps;
}

GameObject* BuildDifficulty(Transform* c, SceneArt& art) {
    GameObject* g = CreateUiObject("DifficultyDisplay", c);
    Stretch(g);
    auto* group = g->AddComponent<CanvasGroup>();
    // It slides in sideways, from beyond the left edge.
    GameObject* start = CreateUiObject("StartPos", g->transform);
    Place(start, {0.5f, 0}, {-1100, SceneLayout::DIFFICULTY_Y}, {1, 1});
    GameObject* shown = CreateUiObject("DefaultPos", g->transform);
    // Shown on the map at landing: below the plane, above the travel bar and the map's MREC.
    Place(shown, {0.5f, 0}, {0, SceneLayout::DIFFICULTY_Y}, {1, 1});
    GameObject* body = CreateUiObject("Body", g->transform);
    Place(body, {0.5f, 0}, {0, SceneLayout::DIFFICULTY_Y}, {760, SceneLayout::DIFFICULTY_HEIGHT});
    Picture(body, art.SpriteOf("title_plate"));
    auto* dd = g->AddComponent<DifficultyDisplay>();
    dd->canvasGroup = group;
    dd->body = body;
    dd->startPos = start->transform;
    dd->defaultPos = shown->transform;
    dd->txtCountry = Label(body->transform, "TxtCountry", "", 60, {0, 35}, {680, 80});
    // One star per colour of the next flag, decoys included: as many as the palette has buttons.
    constexpr int STARS = 8;
    dd->starSpacing = 80;  // the stars shown sit centred under the name
    for (int i = 0; i < STARS; ++i) {
        GameObject* star = CreateUiObject("Star" + std::to_string(i), body->transform);
        Place(star, {0.5f, 0.5f}, {-80.0f * (STARS - 1) / 2 + 80.0f * i, -42}, {64, 64});
        dd->stars.push_back(Picture(star, art.SpriteOf("star")));
        star->SetActive(false);
    }
    return g;
}

// The map view's camera and root; the map itself comes later.
void BuildMapView(SceneFlow::Parts& p, Camera* gameplayCamera) {
    if (gameplayCamera) gameplayCamera->cullingMask &= ~(1u << SceneFlow::MAP_LAYER);
    GameObject* root = GameObject::Create("MapRoot");
    root->layer = SceneFlow::MAP_LAYER;
    root->SetActive(false);
    p.mapRoot = root;
    GameObject* cam = GameObject::Create("MapCamera");
    cam->transform->SetPosition({0, 0, -10});
    cam->SetActive(false);
    p.mapCamera = cam->AddComponent<Camera>();
    p.mapCamera->cullingMask = 1u << SceneFlow::MAP_LAYER;
    p.mapCamera->backgroundColor = {0.55f, 0.78f, 0.93f, 1};
    p.mapCamera->depth = 1;
}
}  // namespace

SceneFlow::Parts SceneFlow::Build(SceneArt& art, AudioClip* click, const Gameplay& gameplay) {
    Parts p;
    GameObject* root = CreateUiObject("CanvasPopup");
    root->SetActive(false);
    p.canvas = root->AddComponent<Canvas>();
    p.canvas->sortingOrder = POPUP_CANVAS_ORDER;
    p.canvas->maxAspect = SceneLayout::COLUMN_ASPECT;
    Transform* c = root->transform;

    if (gameplay.canvas) p.flagDemo = BuildFlagDemo(gameplay.canvas->transform(), art);
    p.difficultyDisplay = BuildDifficulty(c, art);
    p.popupCongratulation = BuildCongratulation(c, art);
    p.popupWin = BuildWin(c, art);
    p.popupLose = BuildLose(c, art);
    std::vector<GameObject*> marks;
    p.popupRemember = BuildRemember(c, art, marks);
    p.popupSelectLevel = BuildSelectLevel(c, art, gameplay.catalog);
    root->AddComponent<ButtonSound>()->buttonSound = click;
    root->SetActive(true);

    // Laid out now: the reminder's three stops are world positions of its markers.
    p.canvas->UpdateLayout();
    p.popupRemember->center = marks[0]->transform->position();
    p.popupRemember->startPos = marks[1]->transform->position();
    p.popupRemember->endPos = marks[2]->transform->position();
    p.popupRemember->gameObject->SetActive(false);

    BuildMapView(p, gameplay.camera);

    // The level camera works the gameplay camera's fit from its own framing.
    GameObject* levelCamera = GameObject::Create("CameraManager");
    levelCamera->SetActive(false);
    p.cameraManager = levelCamera->AddComponent<CameraManager>();
    p.cameraManager->cameraFitWidth = gameplay.camera ? gameplay.camera->GetComponent<CameraFitWidth>() : nullptr;
    p.cameraManager->startZoom = SceneLayout::VIEW_HALF_WIDTH;
    p.cameraManager->bigZoom = SceneLayout::ZOOM_IN_HALF_WIDTH;
    levelCamera->SetActive(true);

    GameObject* manager = GameObject::Create("GameSceneManager");
    manager->SetActive(false);
    auto* gsm = manager->AddComponent<GameSceneManager>();
    gsm->cameraGameplay = gameplay.camera ? gameplay.camera->gameObject : nullptr;
    gsm->cameraMap = p.mapCamera->gameObject;
    gsm->mapObjs = {p.mapRoot};
    gsm->flagDemo = p.flagDemo;
    gsm->canvasGameplay = gameplay.canvas ? gameplay.canvas->gameObject : nullptr;
    gsm->canvasPopup = root;
    manager->SetActive(true);
    p.sceneManager = gsm;
    return p;
}

void SceneFlow::Wire(GameManager& gm, const Parts& flow) {
    gm.popupWin = flow.popupWin;
    gm.popupLose = flow.popupLose;
    gm.popupCongratulation = flow.popupCongratulation;
    gm.popupRemember = flow.popupRemember;
    gm.popupSelectLevel = flow.popupSelectLevel ? flow.popupSelectLevel->gameObject : nullptr;
    gm.difficultyDisplay = flow.difficultyDisplay;
}
