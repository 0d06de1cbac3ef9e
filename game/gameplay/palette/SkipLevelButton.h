#pragma once
// The skip-level button. The session controller decides when it is shown (after two losses in a
// row); each time it appears it fades in. Its tap is bound in the scene to GameManager::SkipLevel.
#include "engine/core/Component.h"

class Button;
class CanvasGroup;

class SkipLevelButton : public ComponentT<SkipLevelButton> {
public:
    static constexpr int LOSE_COUNT_TO_SHOW = 2;
    static constexpr float DEFAULT_TWEEN_TIME = 0.5f;  // seconds, the fade out of Close
    static constexpr float SHOW_FADE_TIME = 1.5f;      // seconds, the fade in when shown

    // Set in the scene; the ones on this object when left unset.
    CanvasGroup* group = nullptr;
    Button* button = nullptr;

    // Fades out, then hides the button.
    void Close();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
};
