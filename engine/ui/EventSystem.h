#pragma once
// The UI raycaster and the pointer: finds the topmost raycast target under a screen point and
// delivers pointer down / up / click (and enter, exit, drag) to it. Topmost is what is drawn last:
// the canvas with the highest sortingOrder, and inside it the last graphic in hierarchy order.
// A graphic is hit when it is active and enabled, a raycastTarget, the point lies in its rect, and
// no canvas group above it has blocksRaycasts off. Non-interactable buttons are still hit (they
// swallow the tap without acting), so a tap never falls through a disabled button.
//
// Each frame the UI module feeds it from Input; tests and drive mode may call the pointer steps
// directly.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

class Canvas;
class Graphic;
class GameObject;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition{0, 0};
};

class EventSystem {
public:
    // The current world's (made with the UI module on first use).
    static EventSystem* current();

    bool enabled = true;  // false: Input is not read (direct calls still work)

    // Every target under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    GameObject* RaycastTop(Vector2 screenPoint) const;  // null when nothing
    // Whether the pointer, at its current position, is over a UI raycast target.
    bool IsPointerOverGameObject() const;

    void PointerDown(Vector2 screenPoint);
    void PointerMove(Vector2 screenPoint);
    void PointerUp(Vector2 screenPoint);
    // Down and up at one point, now; returns the object that was hit (it may have ignored it).
    GameObject* Tap(Vector2 screenPoint);
    bool pointerHeld() const { return held; }
    GameObject* pressedObject() const { return press.Get(); }

    // Applies this frame's Input (press, move, release of button 0).
    void ProcessInput();

private:
    void UpdateHover(GameObject* hit);
    PointerEventData Data(Vector2 p, GameObject* hit) const;

    bool held = false;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Handle<GameObject> press;  // received the down (or is the click handler)
    Handle<GameObject> drag;
    std::vector<Handle<GameObject>> hovered;  // the hit object and its ancestors, while held
};

// "Root/Child/Leaf" through the active scene (and the persistent one), inactive objects included.
GameObject* FindByHierarchyPath(const std::string& path);
std::string HierarchyPath(const GameObject* obj);
