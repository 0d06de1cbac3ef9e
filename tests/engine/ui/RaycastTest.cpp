/*
 * Checks which object receives a pointer event when several overlap, and whether it then acts.
 * Layouts are given in canvas units, and the 540 x 960 window halves them into screen pixels. Most
 * tests tap at the centre of a named object and compare the path of the actual receiver, which may
 * be a different object lying on top. Click counters run alongside, since a receiver can take a
 * tap without acting on it. Later tests split a tap into press, move and release, or send it
 * through the input queue and the frame loop.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/DriveHooks.h"
#include "engine/ui/UiDrive.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
using uitest::Scene;

// Records the pointer events one object receives.
struct Probe : ComponentT<Probe>, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

struct RaycastTest : ::testing::Test {
    // Declared first because the canvas below is made from it, and root in turn from the canvas.
    Scene s{540, 960};
    Canvas* canvas = s.MakeCanvas("Canvas");
    GameObject* root = canvas->gameObject;
    // Gives screen pixels, not canvas units. The result is dereferenced unchecked, so it is meant
    // for objects that have a screen point.
    Vector2 Centre(Component* c) { return *UiDrive::ScreenPointOf(c->gameObject); }
};

TEST_F(RaycastTest, TopmostTargetWinsByCanvasOrderThenHierarchy) {
    int lowClicks = 0, highClicks = 0, frontClicks = 0, backClicks = 0, popupClicks = 0;
    Scene::MakeButton(root, "Back", {540, 960}, {400, 400}, &backClicks);
    auto* front = Scene::MakeButton(root, "Front", {540, 960}, {200, 200}, &frontClicks);
    // A canvas earlier in the hierarchy but with a higher sorting order lies on top...
    Canvas* popup = s.MakeCanvas("Popup", 5);
    popup->transform()->SetSiblingIndex(0);
    Scene::MakeButton(popup->gameObject, "Ok", {540, 1400}, {300, 100}, &popupClicks);
    // ...and of two canvases with one order, the later in the hierarchy.
    Canvas* a = s.MakeCanvas("A", 1);
    Canvas* b = s.MakeCanvas("B", 1);
    Scene::MakeButton(a->gameObject, "Low", {540, 400}, {300, 100}, &lowClicks);
    Scene::MakeButton(b->gameObject, "High", {540, 400}, {300, 100}, &highClicks);
    // Spans y 1100 to 1700, so it surrounds the popup's button but stays clear of Front's centre,
    // where just two hits are expected.
    Scene::Box(root, "UnderPopup", {540, 1400}, {600, 600});

    auto* es = EventSystem::current();
    // Hits come back front to back, so index 0 is the object a tap would reach first.
    auto hits = es->RaycastAll(Centre(front));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Front");
    EXPECT_EQ(hits[1].gameObject->name, "Back");

    struct Case {
        const char* path;
        const char* receiver;
    } cases[] = {
        {"Canvas/Front", "Canvas/Front"}, {"Canvas/Back", "Canvas/Front"},  // Back's centre is under Front
        {"Popup/Ok", "Popup/Ok"},         {"Canvas/UnderPopup", "Popup/Ok"},
        {"A/Low", "B/High"},              {"B/High", "B/High"},
    };
    // The path only sets where to tap; the receiver is whatever lies on top there.
    for (auto [path, receiver] : cases) EXPECT_EQ(UiDrive::TapByPath(path).receiver, receiver) << path;
    // Each winner is tapped twice, once by its own path and once through the object it covers. The
    // covered buttons stay at 0.
    EXPECT_EQ(frontClicks, 2);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(popupClicks, 2);
    EXPECT_EQ(highClicks, 2);
    EXPECT_EQ(lowClicks, 0);
}

TEST_F(RaycastTest, BlocksRaycastsOffLetsTapsThroughToWhatLiesBelow) {
    int clicks = 0;
    auto* button = Scene::MakeButton(root, "Button", {540, 960}, {300, 150}, &clicks);
    auto* overlay = Scene::Box(root, "Overlay", {540, 960}, {1080, 1920}, Color(0, 0, 0, 0.5f));
    auto* group = overlay->gameObject->AddComponent<CanvasGroup>();
    // A child without a group of its own, so the overlay's group decides for it too.
    auto* deep = Scene::Box(overlay->gameObject, "Deep", {540, 960}, {500, 500});

    EXPECT_EQ(UiDrive::TapByPath("Canvas/Button").receiver, "Canvas/Overlay/Deep");
    EXPECT_EQ(clicks, 0);
    // Turning the flag off on the overlay frees both the overlay and Deep, and the tap lands on
    // the button.
    group->blocksRaycasts = false;
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Button").receiver, "Canvas/Button");
    EXPECT_EQ(clicks, 1);
    // A group below that ignores its parents blocks again for its own subtree.
    auto* deepGroup = deep->gameObject->AddComponent<CanvasGroup>();
    // Deep's new group blocks by default. Because it ignores its parents, the overlay's false no
    // longer applies to it, while the overlay itself still lets taps through.
    deepGroup->ignoreParentGroups = true;
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Button").receiver, "Canvas/Overlay/Deep");
    EXPECT_EQ(clicks, 1);
    deepGroup->SetEnabled(false);  // a disabled group does nothing
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Button").receiver, "Canvas/Button");
    EXPECT_EQ(clicks, 2);
    (void)button;
}

TEST_F(RaycastTest, NonInteractableButtonSwallowsTapsWithoutActing) {
    int below = 0, clicks = 0;
    Scene::MakeButton(root, "Below", {540, 960}, {600, 600}, &below);
    auto* button = Scene::MakeButton(root, "Button", {540, 960}, {300, 150}, &clicks);
    // The button remains the raycast target, so it takes the tap from the larger one beneath
    // without raising a click.
    button->SetInteractable(false);
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Button").receiver, "Canvas/Button");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0) << "the tap does not fall through a disabled button";

    button->SetInteractable(true);
    auto* group = button->gameObject->AddComponent<CanvasGroup>();
    group->interactable = false;  // a group turns interaction off below it
    UiDrive::TapByPath("Canvas/Button");
    EXPECT_EQ(clicks, 0);
    // The same group is switched back, which shows that the button follows its state at the time
    // of the tap.
    group->interactable = true;
    UiDrive::TapByPath("Canvas/Button");
    EXPECT_EQ(clicks, 1);
}

// Stacks five boxes over one button, each ruled out in a different way. Any of them would lie
// above the button if its rule failed, so a single hit proves all five.
TEST_F(RaycastTest, InactiveDisabledOrNonTargetGraphicsAreNeverHit) {
    int below = 0;
    Scene::MakeButton(root, "Below", {540, 960}, {600, 600}, &below);
    auto* inactive = Scene::Box(root, "Inactive", {540, 960}, {300, 300});
    inactive->gameObject->SetActive(false);
    auto* parentOff = Scene::Box(root, "ParentOff", {540, 960}, {300, 300});
    // Child positions are measured from the parent's lower-left corner, so (150, 150) is the
    // middle of the 300-unit box, the same spot as the others.
    Scene::Box(parentOff->gameObject, "Child", {150, 150}, {300, 300});
    parentOff->gameObject->SetActive(false);
    auto* disabled = Scene::Box(root, "Disabled", {540, 960}, {300, 300});
    disabled->SetEnabled(false);
    auto* label = Scene::Box(root, "Label", {540, 960}, {300, 300});
    label->raycastTarget = false;
    auto* off = Scene::Box(root, "OffCanvas", {540, 960}, {300, 300});
    Canvas* other = s.MakeCanvas("Other", 9);
    // Moves the box to a canvas with order 9, which would put it above everything here if that
    // canvas were enabled.
    off->transform()->SetParent(other->transform(), false);
    other->SetEnabled(false);

    // Canvas point (540, 960) at scale 0.5.
    auto hits = EventSystem::current()->RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, "Below");
    UiDrive::TapByPath("Canvas/Below");
    EXPECT_EQ(below, 1);
}

TEST_F(RaycastTest, DimmerWithAWindowLetsTapsThroughOnlyWhenItDoesNotBlock) {
    int clicks = 0;
    auto* button = Scene::MakeButton(root, "PaletteButton", {300, 300}, {160, 160}, &clicks);
    // A tutorial dimmer: a full-screen shade with a bright ring (the window) over the button and
    // a pointing hand, all raycast targets.
    auto* dimmer = Scene::Box(root, "Dimmer", {540, 960}, {1080, 1920}, Color(0, 0, 0, 0.7f));
    auto* group = dimmer->gameObject->AddComponent<CanvasGroup>();
    Scene::Box(dimmer->gameObject, "Window", {300, 300}, {200, 200}, Color(1, 1, 1, 0.2f));
    // Covers x 330 to 430 and y 170 to 270, which misses the button's centre at (300, 300). That
    // is why the window, not the hand, takes the blocked tap.
    Scene::Box(dimmer->gameObject, "Hand", {380, 220}, {100, 100});

    group->blocksRaycasts = true;
    auto blocked = UiDrive::TapByPath("Canvas/PaletteButton");
    EXPECT_EQ(blocked.receiver, "Canvas/Dimmer/Window");
    EXPECT_EQ(clicks, 0);

    // One flag on the dimmer opens the shade, the window and the hand together, as the children
    // have no groups of their own.
    group->blocksRaycasts = false;
    auto through = UiDrive::TapByPath("Canvas/PaletteButton");
    EXPECT_EQ(through.receiver, "Canvas/PaletteButton");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(through.point, Centre(button));
}

TEST_F(RaycastTest, ClickNeedsDownAndUpOnTheSameTarget) {
    auto* a = Scene::Box(root, "A", {300, 960}, {200, 200})->gameObject->AddComponent<Probe>();
    auto* b = Scene::Box(root, "B", {800, 960}, {200, 200})->gameObject->AddComponent<Probe>();
    // A child without handlers passes its events to the nearest handler above.
    auto* icon = Scene::Box(a->gameObject, "Icon", {100, 100}, {50, 50});
    auto* es = EventSystem::current();
    es->PointerDown(Centre(a));
    // The pointer has moved to B by the time of release, so A still gets its up but no click, and
    // B receives nothing.
    es->PointerMove(Centre(b));
    es->PointerUp(Centre(b));
    EXPECT_EQ(a->downs, 1);
    EXPECT_EQ(a->ups, 1) << "up goes to the object that got the down";
    EXPECT_EQ(a->clicks, 0);
    EXPECT_EQ(b->downs + b->ups + b->clicks, 0);

    es->Tap(Centre(icon));
    EXPECT_EQ(a->clicks, 1);
    es->PointerDown(Centre(b));
    // In canvas units this is (10, 10), outside both boxes. B still gets the up that pairs with
    // its down.
    es->PointerUp({5, 5});  // released over nothing
    EXPECT_EQ(b->clicks, 0);
    EXPECT_EQ(b->ups, 1);
}

TEST_F(RaycastTest, InputPressAndReleaseReachTheButtonThroughTheFrameLoop) {
    int clicks = 0;
    auto* button = Scene::MakeButton(root, "Button", {540, 960}, {300, 150}, &clicks);
    auto p = DriveHooks::screenPointOf(button->gameObject);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(DriveHooks::raycastAt(*p), "Canvas/Button");
    // Injected input is handled by the next Step, so the press and the release each get a frame of
    // their own. The click comes with the second.
    Input::InjectPress(*p);
    s.world.Step(Time::STEP);
    EXPECT_EQ(EventSystem::current()->pressedObject(), button->gameObject);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_EQ(clicks, 0);
    Input::InjectRelease(*p);
    s.world.Step(Time::STEP);
    EXPECT_EQ(clicks, 1);
    // Press and release queued within a single frame, over an empty corner: the click count must
    // stay at 1.
    Input::InjectPress({5, 5});
    Input::InjectRelease({5, 5});
    s.world.Step(Time::STEP);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastTest, ClickThatClosesOrDestroysItsPanelIsDeliveredOnce) {
    int clicks = 0, below = 0;
    Scene::MakeButton(root, "Below", {540, 960}, {800, 800}, &below);
    auto* panel = Scene::Box(root, "Panel", {540, 960}, {600, 600});
    auto* close = Scene::MakeButton(panel->gameObject, "Close", {300, 300}, {100, 100}, &clicks);
    // Hides the panel while its own button's click is being delivered. Below lies under the same
    // point, so a tap handled twice would show up in its count.
    close->onClick.AddListener([panel] { panel->gameObject->SetActive(false); });
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Panel/Close").receiver, "Canvas/Panel/Close");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);
    // A hidden object can still be found by path, so the tap goes to the place where the button
    // was and lands on Below.
    EXPECT_EQ(UiDrive::TapByPath("Canvas/Panel/Close").receiver, "Canvas/Below") << "a hidden panel takes no taps";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 1);

    panel->gameObject->SetActive(true);
    // This also drops the counter that MakeButton attached, so counting is added again after the
    // destroying listener.
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener([panel] { Destroy(panel->gameObject); });
    // Runs after the listener that destroys the panel. A count of 2 shows that the remaining
    // listeners of the same click still get their call.
    close->onClick.AddListener([&clicks] { ++clicks; });
    UiDrive::TapByPath("Canvas/Panel/Close");
    EXPECT_EQ(clicks, 2);
    // After this step the panel is gone from the hierarchy, so a tap by its path finds no object,
    // unlike the merely hidden panel above.
    s.world.Step(Time::STEP);
    EXPECT_EQ(FindByHierarchyPath("Canvas/Panel"), nullptr);
    EXPECT_FALSE(UiDrive::TapByPath("Canvas/Panel/Close").found);
}

}  // namespace
