#pragma once
// A flag level: the root of a level template. When the copy is made it collects its elements in
// hierarchy order (the drawing order), hides them and prepares them; then it walks them one by one
// and decides at the end whether every colour element got its correct colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/gameplay/CountryData.h"

class FlagPaintElement;

class LevelDrawFlag : public ComponentT<LevelDrawFlag> {
public:
    static constexpr const char* DRAW_EFFECT_RESOURCE = "DrawEffect";
    static constexpr Vector3 DRAW_EFFECT_POSITION{0, 0.7f, 0};  // world

    CountryData countryData;
    std::vector<Color> colors;  // the palette, in order; its length is the difficulty
    // Stroke widths the content pack sized this flag's paths for (0: the stroke template's own).
    float brushWidthLine = 0;
    float brushWidthColor = 0;
    Vector2 flagSize{0, 0};  // world units of the whole flag, as authored

    std::vector<FlagPaintElement*> elements;  // filled when the copy is made
    int current() const { return currentIndex; }
    FlagPaintElement* CurrentElement() const;

    // Makes element current + offset ready: the pen comes in (line) or the palette opens (colour).
    void CheckDrawElement(int offset);
    // The current element was finished.
    void CheckDrawNextElement();
    void CheckFinalResult();
    bool IsPlayerWin() const;
    void PickColor(int index);
    void PickColor(const Color& c);
    // Shows every leading line element drawn; current becomes the first colour element.
    void CompleteAllLine();
    // Authoring: sorting orders and correct colours from the colour elements' sprites.
    void UpdateColorAndOrder();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    int currentIndex = 0;
};
