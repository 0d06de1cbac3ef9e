#pragma once
// The palette: slides in with one button per colour of the level when a colour element becomes
// current, and out again once a colour is picked. It also hands out the first free boosters (on
// the second and third flag) and, 0.375 s after it closes on a ready brush, shows the small
// change-colour panel next to it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/GameSeams.h"

class ButtonWatchAdsAutoDraw;
class CanvasGroup;
class ColorButton;
class GameObject;
class LevelDrawFlag;

class ColorGroup : public ComponentT<ColorGroup>, public IColorGroup {
public:
    static constexpr float MOVE_TIME = 0.5f;                 // seconds, the slide in and out
    static constexpr float FADE_TIME = 0.65f;                // seconds, the palette's fade
    static constexpr float CHANGE_COLOR_FADE_TIME = 0.5f;    // seconds, the panel's fade in
    static constexpr float CHANGE_COLOR_DELAY = 0.375f;      // seconds after Hide, unscaled
    static constexpr float TUTORIAL_DELAY = 0.5f;            // seconds, given to the tutorial hand
    static constexpr float HINT_GROW_TIME = 0.5f;            // seconds, the hint button's pop-in
    static constexpr int GIFT_AUTO_DRAW_AMOUNT = 3;
    static constexpr int GIFT_HINT_AMOUNT = 1;

    // Set in the scene. Positions are the palette's anchored position, in canvas units.
    Vector2 showPos{0, 0};
    Vector2 hidePos{0, 0};
    CanvasGroup* canvasGroup = nullptr;  // the one on this object when left unset
    CanvasGroup* changeColorGroup = nullptr;
    ButtonWatchAdsAutoDraw* btnAutoDraw = nullptr;
    ButtonWatchAdsAutoDraw* btnAutoDrawChangeColor = nullptr;

    std::vector<ColorButton*> buttons;  // under the palette, in hierarchy order; found in Awake
    bool receiveAutoDraw = false;       // gifts given since the scene was loaded (not saved)
    bool receiveHint = false;

    void Show(LevelDrawFlag* level) override;
    void Hide() override;
    void ShowChangeColorGroup();
    void HideChangeColorGroup();
    void ShowTutorialPickColor(GameObject* target, float delay);
    void ShowTutorialHint(GameObject* target, float delay);
    void ShowGiftTutorialAutoDraw(GameObject* target);
    void ShowGiftTutorialHint(GameObject* target);

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool Ready() const;
    void SlideTo(Vector2 to, bool opening);
};
