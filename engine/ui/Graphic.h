#pragma once
// Base of everything a canvas draws (Image, Text): a colour, a raycast switch and the tint a
// button's transition fades. Drawn colour = color × tint × the alpha of the canvas groups above.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Snapshot.h"

class Canvas;
class RectTransform;
struct UiMesh;

class Graphic : public Component, public ISnapshotSource {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // false: the pointer passes through this graphic

    RectTransform* rectTransform() const;
    Canvas* canvas() const;  // the nearest canvas at or above this object

    // Fades the tint to `target` over `duration` seconds (unscaled clock when ignoreTimeScale);
    // 0 sets it at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true);
    Color tint() const;
    // color × tint, with the alpha of the canvas groups above.
    Color DrawColor() const;

    // Appends this graphic in screen pixels; `groupAlpha` is the canvas groups' alpha.
    virtual void PopulateMesh(UiMesh& mesh, float groupAlpha) = 0;
    // Whether a screen point hits this graphic (its rect, by default).
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const;

    void Describe(nlohmann::json& out) const override;

protected:
    Graphic() = default;
    Graphic(const Graphic& o) : Component(o), color(o.color), raycastTarget(o.raycastTarget) {}

private:
    mutable Handle<RectTransform> cachedRect;  // looked up once: GetComponent is a scan
    Color tintFrom = Color::White(), tintTo = Color::White();
    double fadeStart = 0;
    float fadeDuration = 0;
    bool fadeUnscaled = true;
};
