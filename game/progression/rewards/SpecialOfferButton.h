#pragma once
// The special offer: six auto-draws for a rewarded advert. The session controller shows it from
// time to time during play; it slides in from the side with its countdown and closes when the
// advert starts, when the player lets the countdown run out, or when closed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Button;
class CanvasGroup;
class TimeCounter;

class SpecialOfferButton : public ComponentT<SpecialOfferButton> {
public:
    static constexpr int AMOUNT = 6;
    static constexpr const char* PLACEMENT = "default";
    float DEFAULT_TWEEN_TIME = 0.5f;  // seconds

    // Set in the scene.
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    TimeCounter* timeCounter = nullptr;
    Vector2 defaultPos{0, 0};  // anchored positions: where it rests, where it slides in from
    Vector2 startPos{0, 0};

    void Claim();
    void Close();

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
};
