#pragma once
// Holds the one stroke being drawn, and the stroke and stripe templates.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FlagPaintElement;
class LineRenderer;
class SpriteRenderer;

class DrawManager : public ComponentT<DrawManager> {
public:
    static inline DrawManager* Instance = nullptr;
    static constexpr float FADE_TIME = 0.2f;  // seconds, undo fade of a stroke

    // Templates set in the scene (objects outside the scene, or inactive ones).
    LineRenderer* brushLine = nullptr;         // stroke on line elements
    LineRenderer* brushColor = nullptr;        // stroke on colour elements
    SpriteRenderer* stripeLine = nullptr;      // guide stripe of line elements
    SpriteRenderer* stripeColorSolid = nullptr;  // guide stripe of colour elements

    LineRenderer* line() const;  // the stroke now being drawn, or null
    Vector2 lastPos{0, 0};

    // A new stroke in colour c starting at e's first point; replaces a stroke still live.
    void CreateBrush(FlagPaintElement* e, const Color& c);
    void AddPointAtPosition(Vector2 p);
    void DeleteLine();
    // Fades the stroke out in 0.2 s, then calls onFaded and removes that stroke; with no stroke,
    // calls onFaded at once. If the stroke is removed some other way first, onFaded never runs.
    void FadeLine(std::function<void()> onFaded);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Handle<LineRenderer> liveLine;
};
