#pragma once
// The "hold to draw" overlay: a finger pressing down on the drawing area. It never takes a touch,
// so a press always reaches the drawing area under it. Each time it is shown it fades in over 1 s
// and loops its two pictures (finger up 0.4 s, finger pressing 1 s); the first touch of the screen
// after that fades it out over 1 s and hides it. The pen shows and hides it every frame.
#include "engine/core/Component.h"

class CanvasGroup;
class Image;

class PopupTapAndHoldTutorial : public ComponentT<PopupTapAndHoldTutorial> {
public:
    static constexpr float FADE_TIME = 1;        // seconds, in and out
    static constexpr float FIRST_FRAME_TIME = 0.4f;
    static constexpr float SECOND_FRAME_TIME = 1;

    Image* img1 = nullptr;  // set in the scene
    Image* img2 = nullptr;
    CanvasGroup* group = nullptr;  // the one on this object when left unset
    bool show = false;             // waiting for the first touch

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Routine Frames();
};
