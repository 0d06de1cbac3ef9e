#pragma once
// Shows the no-internet popup exactly while the network is unreachable, unless playing offline is
// allowed or the loading screen is up.
#include "engine/core/Component.h"

class GameObject;

class InternetCheck : public ComponentT<InternetCheck> {
public:
    GameObject* popupNoInternet = nullptr;
    GameObject* popupLoading = nullptr;

    void OnCloned(const CloneMap& map) override;

protected:
    void Update() override;
};
