#pragma once
#include "engine/core/Component.h"

class AudioClip;

// The gameplay's sound bank, set in the scene.
class GameplaySound : public ComponentT<GameplaySound> {
public:
    static inline GameplaySound* Instance = nullptr;

    AudioClip* winSound = nullptr;           // the win popup
    AudioClip* loseSound = nullptr;          // the lose popup
    AudioClip* completeStepSound = nullptr;  // the praise text, at volume 0.4
    AudioClip* buttonSound = nullptr;        // gift box buttons, at volume 0.2
    AudioClip* pencilSound = nullptr;
    AudioClip* brushSound = nullptr;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};
