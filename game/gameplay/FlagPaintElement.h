#pragma once
// One element of a flag: a sprite with a path. Its own sprite mask clips strokes to its shape, and a
// guide stripe child shows while it waits to be drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/gameplay/FlagElementType.h"

class FlagPaintColor;
class SplineComputer;
class SpriteMask;
class SpriteRenderer;

class FlagPaintElement : public ComponentT<FlagPaintElement> {
public:
    static constexpr bool ONLY_USE_COLOR_SOLID = true;  // colour elements always take the solid stripe
    static constexpr float ALPHA_CUT_OFF = 0.02f;       // of the mask

    LineMaskType lineMaskType = LineMaskType::InsideMask;
    float brushSpeed = 1;  // world units per second; authoring uses 3 for lines, 5 for colours
    bool isColorSolid = false;
    // A line element whose sprite is a picture (a flag's emblem) shows it in its own colours once
    // finished, instead of black.
    bool keepSpriteColors = false;

    // Set by Init; null when the object lacks them (logged).
    SpriteRenderer* spriteRenderer() const { return sprite; }
    SplineComputer* splineComputer = nullptr;
    FlagPaintColor* paintColor = nullptr;
    SpriteMask* mask = nullptr;
    SpriteRenderer* stripe = nullptr;
    bool inited = false;

    // Prepares the element once: looks up its parts, adds the mask, makes the stripe.
    virtual void Init();
    void SetStripeVisible(bool visible);
    FlagElementType type() const;  // from the FlagPaintColor on the object, each time
    bool IsColorElement() const { return type() != FlagElementType::Line; }
    int SortingOrder() const;      // of the sprite; 0 without one
    Color FinishedLineColor() const { return keepSpriteColors ? Color::White() : Color::Black(); }

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override { Init(); }
    void OnEnable() override { Init(); }

private:
    SpriteRenderer* sprite = nullptr;
};
