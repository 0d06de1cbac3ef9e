// The tutorials on a real canvas: the dimmer's window lets taps through only onto its target, the
// pointing tutorial waits out its delay behind the mask and ends with the player's own tap on the
// target, the hand taps in 0.5 s frames, and the buttons hidden on the first levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiDrive.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/tutorial/HandController.h"
#include "game/gameplay/tutorial/HideOnTutorial.h"
#include "game/gameplay/tutorial/PopupTapAndHoldTutorial.h"
#include "game/gameplay/tutorial/TutorialManager.h"
#include "game/gameplay/tutorial/UnMaskEffect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
// Drives the tutorial components frame by frame on a 540×960 screen whose canvases are laid out in
// 1080×1920 units. TutorialTest puts the buttons on one canvas and the mask, two dimmers and the
// hand on a second one above it. Its tests ask the manager for a tutorial, step past the delay and
// check which object receives a tap. HideTest needs no manager: it supplies the global user data
// and checks components that show, hide or fade by themselves.
struct TutorialTest : ::testing::Test {
    // Must stay the first member: the canvases below are made from it, and the buttons from the
    // canvases, in order of declaration.
    uitest::Scene s{540, 960};
    Canvas* game = s.MakeCanvas("Canvas");
    Canvas* top = s.MakeCanvas("CanvasTutorial", 5);
    int targetClicks = 0, otherClicks = 0;
    Button* target = uitest::Scene::MakeButton(game->gameObject, "Target", {540, 300}, {110, 110}, &targetClicks);
    // Target ends at x 595 and this button begins at 607, so a hole fitted to Target must stay
    // tight: a 160-wide window centred there would reach 620 and uncover part of it.
    Button* other = uitest::Scene::MakeButton(game->gameObject, "Other", {662, 300}, {110, 110}, &otherClicks);
    Button* far = uitest::Scene::MakeButton(game->gameObject, "Far", {540, 1500}, {150, 150}, &otherClicks);
    TutorialManager* manager = nullptr;
    GameObject* mask = nullptr;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        GameObject* root = top->gameObject;
        mask = CreateUiObject("Mask", root->transform);
        Stretch(mask);
        // Fully transparent but still hit by the raycaster, so while active it swallows taps
        // without darkening the scene.
        mask->AddComponent<Image>()->color = Color::Clear();
        mask->SetActive(false);
        manager = root->AddComponent<TutorialManager>();
        manager->popupTutorial1 = Dimmer(root, "PopupTutorial1");
        manager->popupTutorial2 = Dimmer(root, "PopupTutorial2");
        manager->mask = mask;
        GameObject* handObj = CreateUiObject("Hand", root->transform);
        // Switched off before the controller is added, so both pictures are in its list by the
        // time the hand is first shown.
        handObj->SetActive(false);
        auto* hand = handObj->AddComponent<HandController>();
        for (const char* f : {"Up", "Tap"}) {
            auto* img = CreateUiObject(f, handObj->transform)->AddComponent<Image>();
            // The hand lies over the target, so a picture that caught raycasts would take the very
            // tap the tutorial waits for.
            img->raycastTarget = false;
            hand->imgs.push_back(img);
        }
        manager->hand = hand;
        game->UpdateLayout();
        top->UpdateLayout();
    }
    void TearDown() override {
        // Ends running tweens while the scene objects they may be moving still exist.
        Tween::KillAll();
        Debug::SetConsoleEnabled(true);
    }
    static void Stretch(GameObject* g) {
        auto* rt = g->GetComponent<RectTransform>();
        // Anchors on the parent's corners with zero offsets make the rect equal to its parent, and
        // keep it so when the parent is resized.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    // The scene's dimmer: a window with a round hole and dark sheets on its four sides.
    static UnMaskEffect* Dimmer(GameObject* root, const char* name) {
        GameObject* g = CreateUiObject(name, root->transform);
        Stretch(g);
        auto* e = g->AddComponent<UnMaskEffect>();
        GameObject* window = CreateUiObject("Window", g->transform);
        window->GetComponent<RectTransform>()->SetSizeDelta({160, 160});
        GameObject* screen = CreateUiObject("Screen", window->transform);
        Stretch(screen);
        auto* group = screen->AddComponent<CanvasGroup>();
        group->alpha = 0;
        group->blocksRaycasts = false;
        Stretch(CreateUiObject("Hole", screen->transform));
        // Index 0 is the hole only because the four sides are added after it.
        screen->transform->GetChild(0)->gameObject->AddComponent<UnMaskHole>();
        // Each side's pivot lies on the window edge it is anchored to, so it grows outwards and
        // follows the window. Top and Bottom are 10000 wide and also cover the diagonal areas;
        // Left and Right have a height delta of 0 and so are just as tall as the window.
        struct Side {
            const char* name;
            Vector2 amin, amax, pivot, size;
        } sides[] = {{"Top", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {10000, 5000}},
                     {"Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {10000, 5000}},
                     {"Left", {0, 0}, {0, 1}, {1, 0.5f}, {5000, 0}},
                     {"Right", {1, 0}, {1, 1}, {0, 0.5f}, {5000, 0}}};
        for (const Side& sd : sides) {
            auto* rt = CreateUiObject(sd.name, screen->transform)->GetComponent<RectTransform>();
            rt->SetAnchors(sd.amin, sd.amax);
            rt->SetPivot(sd.pivot);
            rt->SetSizeDelta(sd.size);
            rt->SetAnchoredPosition({0, 0});
            rt->gameObject->AddComponent<Image>();
        }
        e->mask = window->transform;
        e->screen = group;
        g->SetActive(false);
        return e;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) s.world.Step(Time::STEP);
    }
    // Names the topmost object at a point given in canvas units, without tapping it, so the click
    // counters stay unchanged. Empty when nothing is hit.
    std::string Receiver(Vector2 reference) {
        GameObject* hit = EventSystem::current()->RaycastTop(uitest::Scene::ToScreen(game, reference));
        return hit ? hit->name : "";
    }
};
}  // namespace

TEST_F(TutorialTest, PointsAfterItsDelayLetsOnlyTheTargetThroughAndEndsWithItsTap) {
    manager->ShowTutorialPickColor(target->gameObject, 0.5f);
    EXPECT_EQ(manager->phase(), TutorialManager::Phase::Waiting);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Target").receiver, "CanvasTutorial/Mask") << "nothing while the hand is on its way";
    EXPECT_EQ(targetClicks, 0);
    // Frame 29 is 0.483 s, still inside the 0.5 s delay; the single step after it completes the
    // delay.
    Step(29);
    EXPECT_EQ(manager->phase(), TutorialManager::Phase::Waiting);
    EXPECT_FALSE(manager->hand->gameObject->activeSelf());
    Step(1);
    ASSERT_EQ(manager->phase(), TutorialManager::Phase::Pointing) << "0.5 s after the call";
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_TRUE(manager->hand->gameObject->activeSelf());
    Vector3 handAt = manager->hand->transform()->position(), targetAt = target->transform()->position();
    EXPECT_NEAR(handAt.x, targetAt.x, 0.5f);
    EXPECT_NEAR(handAt.y, targetAt.y, 0.5f);
    Step(60);  // the window has closed in on the target

    // Who gets a tap where: the target through the hole (134 across, fitted to it), the neighbour
    // and everything else the dark.
    struct Case {
        Vector2 at;
        const char* receiver;
    } cases[] = {{{540, 300}, "Target"}, {{575, 330}, "Target"}, {{662, 300}, "Right"},
                 {{540, 1500}, "Top"},   {{100, 300}, "Left"},   {{540, 100}, "Bottom"}};
    // The hole's radius is 67. The point (575, 330) is 35 and 30 off centre, a distance of about
    // 46, so it passes through. Other's centre is 122 to the right, beyond the window's edge at
    // 607, and lands on the Right sheet.
    for (const Case& c : cases) EXPECT_EQ(Receiver(c.at), c.receiver) << c.at.x << "," << c.at.y;
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Other").receiver, "CanvasTutorial/PopupTutorial1/Window/Screen/Right");
    // The hole's dark corners take a tap too: just inside the window's rect, outside its circle.
    EXPECT_EQ(Receiver({540 + 64, 300 + 64}), "Hole");
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Far").receiver, "CanvasTutorial/PopupTutorial1/Window/Screen/Top");
    EXPECT_EQ(otherClicks, 0);

    EXPECT_EQ(UiDrive::TapByPath("Canvas/Target").receiver, "Canvas/Target");
    EXPECT_EQ(targetClicks, 1) << "the tap does the button's own work";
    EXPECT_EQ(manager->phase(), TutorialManager::Phase::Idle);
    EXPECT_FALSE(manager->hand->gameObject->activeSelf());
    Step(60);
    EXPECT_FALSE(manager->popupTutorial1->gameObject->activeSelf()) << "hidden at the end of its fade";
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Other").receiver, "Canvas/Other");

    // Later taps on the target are the button's alone: the tutorial does not come back.
    manager->ShowTutorialHint(far->gameObject, 0);
    Step(2);
    // The hint tutorial uses the second dimmer, the colour tutorial the first. Its window is
    // around Far at y 1500, so Target at y 300 now lies under the Bottom sheet.
    EXPECT_EQ(manager->effect(), manager->popupTutorial2);
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Target").receiver, "CanvasTutorial/PopupTutorial2/Window/Screen/Bottom");
    EXPECT_EQ(targetClicks, 1);
}

TEST_F(TutorialTest, TheHandSwapsItsPicturesEveryHalfSecond) {
    manager->ShowTutorialPickColor(target->gameObject, 0);
    Step(1);
    HandController* hand = manager->hand;
    ASSERT_TRUE(hand->gameObject->activeSelf());
    std::vector<int> frames;
    // Samples at the moment the hand appears and then every 30 frames, which is one swap apart.
    // There are two pictures, so 1 - frame() is the one that must be hidden.
    for (int i = 0; i < 4; ++i) {
        frames.push_back(hand->frame());
        EXPECT_EQ(hand->imgs[hand->frame()]->gameObject->activeSelf(), true);
        EXPECT_EQ(hand->imgs[1 - hand->frame()]->gameObject->activeSelf(), false);
        Step(30);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 0, 1}));
}

namespace {
struct HideTest : ::testing::Test {
    uitest::Scene s{540, 960};
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("flagtrail-hide-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        // Created after the data path is set, so the path already points to the temporary folder
        // when the user data comes into being.
        GameSystem::userdata = std::make_unique<UserData>();
    }
    void TearDown() override {
        GameSystem::userdata.reset();
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

TEST_F(HideTest, AButtonShowsFromItsLevelAndLetsTapsThroughBefore) {
    Canvas* c = s.MakeCanvas("Canvas");
    uitest::Scene::Box(c->gameObject, "Under", {540, 960}, {400, 400});
    int clicks = 0;
    Button* b = uitest::Scene::MakeButton(c->gameObject, "Gift", {540, 960}, {150, 150}, &clicks);
    b->gameObject->AddComponent<HideOnTutorial>()->levelToShow = 3;
    auto* group = b->GetComponent<CanvasGroup>();
    // Levels 2 and 3 sit on either side of the threshold. The level changes under a live button,
    // and one frame must be enough for it to follow.
    for (int level : {0, 1, 2, 3, 7}) {
        GameSystem::userdata->level = level;
        s.world.Step(Time::STEP);
        bool shown = level >= 3;
        EXPECT_FLOAT_EQ(group->alpha, shown ? 1.0f : 0.0f) << "level " << level;
        EXPECT_EQ(b->interactable(), shown) << "level " << level;
        EXPECT_EQ(UiDrive::TapByPath("Canvas/Gift").receiver, shown ? "Canvas/Gift" : "Canvas/Under") << "level " << level;
    }
    // One click each from levels 3 and 7; the taps at 0, 1 and 2 went to the box underneath.
    EXPECT_EQ(clicks, 2);
}

TEST_F(HideTest, HoldToDrawNeverTakesATouchAndFadesOutAtTheFirst) {
    Canvas* c = s.MakeCanvas("Canvas");
    uitest::Scene::Box(c->gameObject, "DrawArea", {540, 960}, {1080, 1920});
    GameObject* g = uitest::Scene::Rect(c->gameObject, "Hold", {540, 960}, {560, 360})->gameObject;
    // Kept inactive until both pictures are assigned, so the overlay does not become active
    // without them.
    g->SetActive(false);
    auto* overlay = g->AddComponent<PopupTapAndHoldTutorial>();
    overlay->img1 = uitest::Scene::Box(g, "Img1", {100, 100}, {200, 200});
    overlay->img2 = uitest::Scene::Box(g, "Img2", {100, 100}, {200, 200});
    g->SetActive(true);
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Hold/Img1").receiver, "Canvas/DrawArea") << "the press reaches the drawing area";
    for (int i = 0; i < 60; ++i) s.world.Step(Time::STEP);
    EXPECT_NEAR(overlay->group->alpha, 1, 1e-4) << "faded in over 1 s";
    EXPECT_TRUE(overlay->show);
    // Screen pixels, not canvas units: the centre of the 540×960 screen. The press is held for one
    // frame before the release so that the overlay's update can see it.
    Input::InjectPress({270, 480});
    s.world.Step(Time::STEP);
    Input::InjectRelease({270, 480});
    EXPECT_FALSE(overlay->show);
    // 60 frames make up the 1 s fade, and one more leaves room for the hiding at its end.
    for (int i = 0; i < 61; ++i) s.world.Step(Time::STEP);
    EXPECT_FALSE(g->activeSelf()) << "hidden once its 1 s fade-out is over";
}
