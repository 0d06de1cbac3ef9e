#pragma once
// One background in the chooser. A tap applies an unlocked background at once; a locked one is
// unlocked and applied once a rewarded advert has paid.
#include "engine/core/Component.h"
#include "game/core/BackgoundID.h"

class GameObject;

class BackgroundButton : public ComponentT<BackgroundButton> {
public:
    static constexpr const char* PLACEMENT = "default";

    BackgoundID id = BackgoundID::Deafult;
    GameObject* adIcon = nullptr;   // the advert badge, while locked
    GameObject* useIcon = nullptr;  // the mark on the background in use

    void Display();
    void SetBackground();  // its click

    void OnCloned(const CloneMap& map) override;
};
