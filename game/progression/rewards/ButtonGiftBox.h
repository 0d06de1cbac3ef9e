#pragma once
// The gift box button: one auto-draw for every 10 wins in a run. Shown (each level start after
// the map) or tapped, it opens its progress bar, fills it to wins / 10, pays the gift when the bar
// is full and closes again 0.75 s later. Its two animations, "Giftbox_Open" and "Giftbox_Close",
// are the lid hopping and the bar sliding out, and back.
#include "engine/core/Component.h"

class Button;
class GameObject;
class Image;
class Transform;

class ButtonGiftBox : public ComponentT<ButtonGiftBox> {
public:
    static constexpr int WIN_REQUIRE_GIFTBOX = 10;
    static constexpr float SOUND_VOLUMNE = 0.2f;
    static constexpr float BOUNCE_TIME = 0.1f, BOUNCE_STRENGTH = 0.2f;
    static constexpr float CLOSE_DELAY = 0.75f;           // seconds from the full bar to closing
    static constexpr float OPEN_ANIMATION_LENGTH = 0.35f;  // "Giftbox_Open", seconds
    static constexpr float CLOSE_ANIMATION_LENGTH = 0.3f;  // "Giftbox_Close", seconds

    // Set in the scene.
    float progressAnimationTime = 0.6f;  // seconds the bar takes to fill
    Button* buttonInteract = nullptr;
    Image* _progressGiftBox = nullptr;   // the bar's fill, 0 to 1
    GameObject* progressBar = nullptr;   // what shows and hides with the bar
    Transform* lid = nullptr;            // hops in the open animation

    void OnClickTrigger();
    void CheckGiftCondition();
    bool barShown() const;
    const char* animatorState() const { return state; }

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    void Play(const char* stateName);
    void Click();

    const char* state = "Giftbox_Close";
    bool giftPending = false;  // asked for, not landed yet
};
