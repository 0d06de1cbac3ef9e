#pragma once
// Rectangle layout for UI objects, next to the object's Transform.
//
// The rect lives in the object's local space; anchors (0..1 of the parent's rect), pivot and
// anchoredPosition place it. RectTransform owns the x and y of the Transform's localPosition:
// it writes them whenever its layout changes (and every frame before drawing and raycasting);
// z, rotation and scale stay the Transform's, so scale and rotation effects work on UI too. A
// script or tween that moves the Transform itself is taken up the next time the layout is read:
// anchoredPosition becomes whatever position the Transform was given.
//
// Under a root Canvas, world space is screen pixels (origin bottom-left): GetWorldCorners gives
// screen positions directly.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

class RectTransform : public ComponentT<RectTransform> {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& o);

    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 pivot() const { return piv; }
    Vector2 anchoredPosition() const;  // pivot relative to the anchors' reference point
    Vector2 sizeDelta() const { return delta; }  // size minus the anchors' span
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Edges relative to the anchor corners (lower-left, upper-right), as stretch layouts use them.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In local space: x, y is the lower-left corner relative to the pivot.
    Rect rect() const;
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    void GetWorldCorners(Vector3 corners[4]) const;
    Vector2 WorldCenter() const;
    // Screen point inside the rect (any rotation or scale); screen = world under a root canvas.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    Vector2 ScreenToLocal(Vector2 screenPoint) const;

    // Recomputes this rect and its descendants' from the parent's rect.
    void ForceUpdateLayout();
    // Set by a root Canvas, which places its own rect on the screen.
    void SetDrivenRect(Vector2 size, Vector2 pivotPoint);

protected:
    void Awake() override { ForceUpdateLayout(); }

private:
    Rect ParentRect() const;
    void Adopt() const;        // takes up a Transform moved by someone else
    void Apply(bool children);  // writes localPosition (and children's, when the size may change)
    void ApplyIn(const Rect& parentRect, bool children);
    Rect RectIn(const Rect& parentRect) const;

    Vector2 aMin{0.5f, 0.5f};
    Vector2 aMax{0.5f, 0.5f};
    Vector2 piv{0.5f, 0.5f};
    mutable Vector2 anchored{0, 0};
    Vector2 delta{100, 100};
    bool drivenByCanvas = false;
    mutable bool applied = false;
    mutable Vector2 appliedLocal{0, 0};  // what Apply last wrote, to spot outside moves
    mutable const GameObject* parentSeen = nullptr;  // the parent the cached rect below belongs to
    mutable Handle<RectTransform> parentRect;
};

// A new object with a RectTransform under `parent` (in the active scene).
GameObject* CreateUiObject(std::string name, Transform* parent = nullptr);
