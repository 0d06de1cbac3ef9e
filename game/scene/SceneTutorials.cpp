/*
 * Assembles the tutorial overlays as one inactive object tree, hands the pieces to a
 * TutorialManager and then wakes the tree. Build makes the canvas root, the hold overlay, the
 * tap-catching mask, two dimmers and the hand, each switched off by itself, so that none of them
 * shows when the root goes active. It also registers a provider that turns the manager's current
 * state into JSON on request. Wire passes the hold overlay to the GameManager through a member
 * that Build fills, so Build has to run first.
 */
#include "game/scene/SceneTutorials.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Snapshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/tutorial/HandController.h"
#include "game/gameplay/tutorial/PopupTapAndHoldTutorial.h"
#include "game/gameplay/tutorial/TutorialManager.h"
#include "game/gameplay/tutorial/UnMaskEffect.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneModule.h"
#include "game/scene/ScenePath.h"
#include "game/scene/SceneUi.h"

namespace {
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;

const Color DARK{0.039f, 0.078f, 0.161f, 0.78f};  // tutorial_hole.svg's dim
constexpr float WINDOW = 160;                     // the window's side before it fits a target
constexpr float SHEET = 2600;                     // the dark sheets reach past any screen edge
constexpr Vector2 HAND_SIZE{150, 150};
// Pivots count from the bottom while the art counts from the top, hence the 1 minus: 14 of 128
// down becomes about 0.89 up, and 41 of 128 across is about 0.32.
constexpr Vector2 HAND_TIP{41.0f / 128, 1 - 14.0f / 128};  // the fingertip in hand.svg and hand_tap.svg

// One dark sheet on a side of the window: anchored to that side, growing away from it.
void Sheet(Transform* window, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size) {
    GameObject* g = CreateUiObject(name, window);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // Where the two anchors coincide this is the sheet's size; where they lie apart it is added to
    // the window's. Left's {2600, 0} is therefore 2600 wide and exactly as tall as the window.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({0, 0});
    g->AddComponent<Image>()->color = DARK;
}

// The hole and the four sheets hang under the window, so moving or scaling that one transform
// carries the whole dark surround along. The sheets scale too: at a window scale of 0.5 their 2600
// reach becomes 1300.
UnMaskEffect* BuildDimmer(Transform* c, SceneArt& art, const char* name) {
    GameObject* root = CreateUiObject(name, c);
    Stretch(root);
    auto* effect = root->AddComponent<UnMaskEffect>();
    GameObject* window = CreateUiObject("Window", root->transform);
    Place(window, {0.5f, 0.5f}, {0, 0}, {WINDOW, WINDOW});
    GameObject* screen = CreateUiObject("Screen", window->transform);
    Stretch(screen);
    auto* group = screen->AddComponent<CanvasGroup>();
    // Starts invisible and lets taps through; both stay so until something changes this group,
    // which covers the hole and the sheets together.
    group->alpha = 0;
    group->blocksRaycasts = false;
    GameObject* hole = CreateUiObject("Hole", screen->transform);
    Stretch(hole);
    auto* img = hole->AddComponent<UnMaskHole>();
    img->sprite = art.SpriteOf("tutorial_hole");
    if (!img->sprite) img->color = Color::Clear();  // no art: the sheets still dim around it
    // Left and right take the window's height; top and bottom run the whole width.
    Sheet(screen->transform, "Top", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {SHEET * 2, SHEET});
    Sheet(screen->transform, "Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {SHEET * 2, SHEET});
    // Left and Right end at the window's top and bottom edges because the dark is translucent:
    // overlapping the wide sheets would show as darker patches.
    Sheet(screen->transform, "Left", {0, 0}, {0, 1}, {1, 0.5f}, {SHEET, 0});
    Sheet(screen->transform, "Right", {1, 0}, {1, 1}, {0, 0.5f}, {SHEET, 0});
    effect->mask = window->transform;
    effect->screen = group;
    // Off in its own right, so waking the canvas root does not bring the dimmer up.
    root->SetActive(false);
    return effect;
}

HandController* BuildHand(Transform* c, SceneArt& art) {
    GameObject* g = CreateUiObject("Hand", c);
    auto* rt = Place(g, {0.5f, 0.5f}, {0, 0}, HAND_SIZE);
    // Has to come after Place, which puts the pivot in the middle. With the pivot on the
    // fingertip, the hand's position is the very point it touches.
    rt->SetPivot(HAND_TIP);
    auto* hand = g->AddComponent<HandController>();
    const char* frames[] = {"hand", "hand_tap"};
    for (int i = 0; i < 2; ++i) {
        GameObject* f = CreateUiObject(i == 0 ? "Up" : "Tap", g->transform);
        Stretch(f);
        Image* img = Picture(f, art.SpriteOf(frames[i]));
        img->raycastTarget = false;  // the tap goes to the button under the finger
        // The order is the frame number: index 0 is the raised hand, index 1 the tapping one.
        hand->imgs.push_back(img);
    }
    g->SetActive(false);
    return hand;
}

// Over the lower middle of the flag, where a thumb would hold.
GameObject* BuildTapAndHold(Transform* c, SceneArt& art) {
    GameObject* g = CreateUiObject("PopupTapAndHoldTutorial", c);
    Place(g, {0.5f, 0.5f}, {40, -120}, {560, 360});
    auto* popup = g->AddComponent<PopupTapAndHoldTutorial>();
    const char* frames[] = {"hold_finger", "hold_press"};
    Image* imgs[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* f = CreateUiObject(i == 0 ? "Img1" : "Img2", g->transform);
        Place(f, {0.5f, 1}, {0, -130}, {260, 260});
        imgs[i] = Picture(f, art.SpriteOf(frames[i]));
        // Neither finger, plate nor caption takes taps, so the overlay does not swallow the hold
        // it asks for.
        imgs[i]->raycastTarget = false;
    }
    popup->img1 = imgs[0];
    popup->img2 = imgs[1];
    GameObject* plate = CreateUiObject("Caption", g->transform);
    // The 360-high overlay is filled exactly: the finger's 260 hang from the top edge (centre 130
    // below it) and the plate's 100 stand on the bottom edge (centre 50 above it).
    Place(plate, {0.5f, 0}, {0, 50}, {560, 100});
    Picture(plate, art.SpriteOf("pill_button"), SceneUi::INK)->raycastTarget = false;
    Label(plate->transform, "TxtHold", "HOLD TO DRAW", 54, {0, 4}, {500, 80}, Color::White());
    g->SetActive(false);
    return g;
}

// Rounds to two decimals in double, not float: a float 0.78 widened as it is would print a long
// tail of digits, while this gives 0.78. Halves go away from zero, so 0.125 becomes 0.13.
double R2(float v) { return std::round(double(v) * 100.0) / 100.0; }

const char* PhaseName(TutorialManager::Phase p) {
    switch (p) {
        case TutorialManager::Phase::Idle: return "Idle";
        case TutorialManager::Phase::Waiting: return "Waiting";
        case TutorialManager::Phase::Pointing: return "Pointing";
    }
    // Reached for a value outside the three phases, so the snapshot still gets a string.
    return "?";
}

// A missing dimmer gives JSON null, which a reader can tell from one that exists but is hidden
// ("shown" false). A missing mask or screen gives zeros instead. The position is in world space,
// the scale is the window's local one.
nlohmann::json Dimmer(const UnMaskEffect* e) {
    if (!e) return nullptr;
    Vector3 at = e->mask ? e->mask->position() : Vector3(0);
    auto* rt = e->mask ? e->mask->gameObject->GetComponent<RectTransform>() : nullptr;
    return {{"shown", e->gameObject->activeInHierarchy()},
            {"window", {R2(at.x), R2(at.y)}},
            {"windowScale", e->mask ? R2(e->mask->localScale().x) : 0},
            {"windowSize", rt ? R2(rt->rect().width) : 0},
            {"alpha", e->screen ? R2(e->screen->alpha) : 0},
            {"blocks", e->screen && e->screen->blocksRaycasts}};
}

// The "tutorial" snapshot section (docs/drive.md).
nlohmann::json Snapshot(GameObject* tapAndHold) {
    TutorialManager* t = TutorialManager::Instance;
    if (!t) return nullptr;
    GameObject* target = t->target();
    HandController* hand = t->hand;
    // nlohmann::json turns a brace list into an object when its elements are pairs that start with
    // a string; a pair of numbers such as {x, y} stays an array. The casts around nullptr give
    // both branches of the ?: one type.
    nlohmann::json j = {
        {"phase", PhaseName(t->phase())},
        {"target", target ? nlohmann::json(ScenePath::Of(*target)) : nlohmann::json(nullptr)},
        {"dimmer", t->effect() ? nlohmann::json(ScenePath::Of(*t->effect()->gameObject)) : nlohmann::json(nullptr)},
        {"mask", t->mask && t->mask->activeInHierarchy()},
        {"popupTutorial1", Dimmer(t->popupTutorial1)},
        {"popupTutorial2", Dimmer(t->popupTutorial2)},
        {"hand", nullptr},
        {"tapAndHold", nullptr}};
    if (hand) {
        Vector3 at = hand->transform()->position();
        j["hand"] = {{"shown", hand->gameObject->activeInHierarchy()}, {"frame", hand->frame()}, {"position", {R2(at.x), R2(at.y)}}};
    }
    if (tapAndHold) {
        // The frame comes from img2's own active flag, not from what is visible, so it can read 1
        // while the overlay is hidden.
        auto* p = tapAndHold->GetComponent<PopupTapAndHoldTutorial>();
        j["tapAndHold"] = {{"shown", tapAndHold->activeInHierarchy()},
                           {"alpha", p && p->group ? R2(p->group->alpha) : 0},
                           {"waiting", p && p->show},
                           {"frame", p && p->img2 && p->img2->gameObject->activeSelf() ? 1 : 0}};
    }
    return j;
}

class TutorialsModule final : public SceneModule {
public:
    const char* Name() const override { return "tutorials"; }

    void Build(SceneContext& ctx) override {
        GameObject* root = CreateUiObject("CanvasTutorial");
        // Inactive before anything is added, so the components do not start up until the manager's
        // fields below are set.
        root->SetActive(false);
        root->AddComponent<Canvas>()->sortingOrder = SceneTutorials::CANVAS_ORDER;
        Transform* c = root->transform;
        tapAndHold = BuildTapAndHold(c, ctx.art);
        GameObject* mask = CreateUiObject("TutorialMask", c);
        Stretch(mask);
        mask->AddComponent<Image>()->color = Color::Clear();  // takes every tap while the hand is on its way
        mask->SetActive(false);
        auto* manager = root->AddComponent<TutorialManager>();
        manager->popupTutorial1 = BuildDimmer(c, ctx.art, "PopupTutorial1");
        manager->popupTutorial2 = BuildDimmer(c, ctx.art, "PopupTutorial2");
        manager->mask = mask;
        manager->hand = BuildHand(c, ctx.art);
        root->SetActive(true);
        // The provider keeps a handle rather than the module or a bare pointer and resolves it at
        // each call; Snapshot accepts a null overlay and reports it as null.
        Handle<GameObject> overlay(tapAndHold);
        SnapshotProviders::Register("tutorial", [overlay] { return Snapshot(overlay.Get()); });
    }

    void Wire(SceneContext& ctx) override { ctx.gameManager->popupTapAndHoldTutorial = tapAndHold; }

private:
    // Null until Build; the scene tree holds the object, this is just a reference for Wire.
    GameObject* tapAndHold = nullptr;
};
}  // namespace

std::unique_ptr<SceneModule> SceneTutorials::Module() { return std::make_unique<TutorialsModule>(); }
