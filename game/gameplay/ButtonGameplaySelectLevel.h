#pragma once
// Opens level selection after an interstitial. Invisible and untouchable until more than five flags
// are drawn; then it fades in and stays for the rest of the run.
#include "engine/core/Component.h"

class CanvasGroup;

class ButtonGameplaySelectLevel : public ComponentT<ButtonGameplaySelectLevel> {
public:
    static constexpr const char* PLACEMENT = "select_level";
    static constexpr int MIN_LEVEL_SHOW_BUTTON = 5;
    static constexpr float FADE_TIME = 1;  // seconds

    CanvasGroup* group = nullptr;  // the one on this object when left unset
    bool show = false;

    void OnClick();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CheckShow();
};
