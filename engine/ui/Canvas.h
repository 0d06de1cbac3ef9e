#pragma once
// A screen-space overlay: everything under it is laid out by RectTransforms and drawn after the
// world cameras, in hierarchy order (parents behind children, earlier siblings behind later ones).
// Canvases draw by sortingOrder, lowest first; equal orders go by hierarchy order. A canvas below
// another canvas draws its subtree itself, with its own sortingOrder, inside the root's layout.
//
// Scaling: the root canvas's rect is the window measured in reference units. With
// ScaleWithScreenSize the scale is blended between width and height in log space,
//   scale = exp(lerp(log(W / refW), log(H / refH), matchWidthOrHeight)),
// so 0 keeps the 1080 reference width across the window (a taller phone gets more height: anchor
// to the top and bottom edges), 1 keeps the 1920 height. We match width by default: the game is
// portrait and phones are narrower than 9:16 more often than wider.
//
// Column: with maxAspect > 0 a root canvas wider than maxAspect (width / height) lays itself out
// on a centred column of that shape, as if the window were only that wide; a portrait layout
// then keeps its shape in a landscape or square window instead of stretching across it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"

class Graphic;
class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public ComponentT<Canvas> {
public:
    Canvas() = default;
    Canvas(const Canvas& o)
        : ComponentT(o), sortingOrder(o.sortingOrder), scaleMode(o.scaleMode),
          referenceResolution(o.referenceResolution), matchWidthOrHeight(o.matchWidthOrHeight),
          constantScaleFactor(o.constantScaleFactor), maxAspect(o.maxAspect) {}

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  // reference units; the art is drawn for this
    float matchWidthOrHeight = 0;             // 0 = match width .. 1 = match height
    float constantScaleFactor = 1;            // ConstantPixelSize: pixels per unit
    float maxAspect = 0;                      // root only: widest width / height laid out; 0 = any

    float scaleFactor() const;  // screen pixels per canvas unit (a nested canvas uses its root's)
    float layoutWidth() const;  // screen pixels the root lays out across: the window or its column
    bool IsRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Root: fits the rect to the screen and lays out the whole tree. Drawing and raycasting call it.
    void UpdateLayout();
    // A graphic this canvas draws, with what the canvas groups above it add up to.
    struct Item {
        Graphic* graphic;
        float groupAlpha;    // product of the groups' alphas
        bool groupRaycasts;  // no group above blocks raycasts
    };
    // Back to front (nested canvases' subtrees excluded).
    void CollectGraphics(std::vector<Item>& out) const;
    // This frame's geometry: layout, then every active graphic. Kept until the next build.
    const UiMesh& BuildMesh();
    const UiMesh& mesh() const { return lastMesh; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    UiMesh lastMesh;
};
