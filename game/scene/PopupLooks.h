#pragma once
// Small looks of the scene's popups that the popups themselves leave to the scene: the level
// selection's page figure and its silhouettes of flags still to draw, and the lose popup's blink
// of the wrongly coloured areas.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class Image;
class PopupSelectLevel;
class RectTransform;
class SpriteRenderer;
class Text;

// "page / pages" of the level selection, kept up to date with the page shown.
class PageIndicator : public ComponentT<PageIndicator> {
public:
    PopupSelectLevel* popup = nullptr;
    Text* text = nullptr;  // the one on this object when left unset

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    int shownPage = -1, shownPages = -1;
};

// Covers a level button's silhouette (its flag picture tinted black) with a flag still to draw:
// dark grey, the edges between its areas and around it in a lighter tone. Made once for each
// picture, a quarter of its size, and shown only while the silhouette is.
class FlagSilhouette : public ComponentT<FlagSilhouette> {
public:
    static inline const Color FILL{0.27f, 0.3f, 0.36f, 1};
    static inline const Color OUTLINE{0.78f, 0.81f, 0.87f, 1};

    Image* picture = nullptr;  // the button's flag picture
    Image* cover = nullptr;    // drawn over it, same rect

    // The silhouette of an RGBA picture: FILL inside, OUTLINE where the colour changes or the
    // picture ends, clear outside; one output pixel for every `step` × `step` input pixels.
    static TexturePtr Make(const Texture& flag, int step = 4);

    void OnCloned(const CloneMap& map) override;

protected:
    void LateUpdate() override;

private:
    const Sprite* madeFor = nullptr;
};

// While the lose popup is open, the areas coloured wrongly blink, so the player sees what to
// change before the flag starts again.
class WrongAreaBlink : public ComponentT<WrongAreaBlink> {
public:
    float period = 0.4f;  // seconds of one blink

    // What a wrong area shows in the second half of a blink: dark over a light colour, light over
    // a dark one, so the blink shows whatever colour the area was given.
    static Color BlinkColor(Color shown);

    // The finished areas of the current level whose colour is not the correct one.
    static std::vector<SpriteRenderer*> WrongAreas();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Area {
        Handle<SpriteRenderer> renderer;
        Color shown;
    };
    std::vector<Area> areas;
    float elapsed = 0;
};
