#pragma once
// A dimmer over the whole screen with a window in it: the window closes in on a button and only
// taps inside it get through to what lies under. The window (`mask`) is a rect placed on the
// target; the dark screen is built around it as its children (a frame with a round hole on the
// window, four dark sheets beyond its edges), so moving and scaling the window moves the hole.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"

class CanvasGroup;
class Transform;

// The dark frame on the window: draws the sprite (dark with a transparent round middle) and lets
// taps through inside the ellipse of its rect.
class UnMaskHole : public ComponentT<UnMaskHole, Image> {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;
};

class UnMaskEffect : public ComponentT<UnMaskEffect> {
public:
    static constexpr float EFFECT_DURATION = 0.7f;         // seconds, the fade in and the window closing in
    static constexpr float HIDE_FADE_DURATION = 0.56f;     // seconds, the fade out
    static constexpr float FADE_TARGET = 0.9607843f;       // 245/255: the screen's alpha when shown
    static constexpr float WINDOW_START_SCALE = 2;

    Transform* mask = nullptr;      // the window; set in the scene
    CanvasGroup* screen = nullptr;  // the dark screen under the window; set in the scene

    void ShowEffect(Vector3 worldPosition);
    void HideEffect();
    bool shown() const { return showing; }  // between ShowEffect and HideEffect

    void OnCloned(const CloneMap& map) override;

private:
    bool showing = false;
};
