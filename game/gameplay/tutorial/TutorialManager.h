#pragma once
// Points the player at the one button to tap: the screen dims behind a blocking mask for the
// given delay, then a window opens over the button with the hand tapping on it, and only that
// button takes taps. The player's own tap on it does the button's work and ends the tutorial.
// The palette asks for it (ITutorials): the correct colour on the first flag, the auto-draw and
// hint buttons when their gifts land.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Sequence.h"
#include "game/core/GameSeams.h"

class Button;
class HandController;
class UnMaskEffect;

class TutorialManager : public ComponentT<TutorialManager>, public ITutorials {
public:
    static inline TutorialManager* Instance = nullptr;

    enum class Phase { Idle, Waiting, Pointing };

    // Set in the scene.
    UnMaskEffect* popupTutorial1 = nullptr;  // palette and auto-draw buttons
    UnMaskEffect* popupTutorial2 = nullptr;  // the hint button
    GameObject* mask = nullptr;              // blocks every tap while a tutorial waits for its delay
    HandController* hand = nullptr;
    float windowMargin = 24;  // canvas units the window's round hole leaves around the target

    void ShowTutorialPickColor(GameObject* target, float delay) override;
    void HideTutorialPickColor(GameObject* target);
    void ShowTutorialHint(GameObject* target, float delay) override;
    void HideTutorialHint(GameObject* target);

    Phase phase() const { return current; }
    GameObject* target() const { return pointed.Get(); }  // the button waited for or pointed at
    UnMaskEffect* effect() const { return active; }

    TutorialManager() = default;
    TutorialManager(const TutorialManager& o);
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Show(UnMaskEffect* effect, GameObject* target, float delay);
    void Hide(UnMaskEffect* effect, GameObject* target);
    void Point(UnMaskEffect* effect, GameObject* target);
    void Unlisten();

    Provide<ITutorials> provide{this};
    Phase current = Phase::Idle;
    UnMaskEffect* active = nullptr;
    Handle<GameObject> pointed;
    Handle<Button> listenedButton;
    ListenerId listener;
    Sequence wait;
};
