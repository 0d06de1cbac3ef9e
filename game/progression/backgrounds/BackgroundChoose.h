#pragma once
// The background chooser: one button per background; each shows the advert badge while its
// background is locked and the mark on the one in use, redrawn whenever the panel shows.
#include <vector>

#include "engine/core/Component.h"

class BackgroundButton;

class BackgroundChoose : public ComponentT<BackgroundChoose> {
public:
    std::vector<BackgroundButton*> backgroundButtons;  // below it, collected when it wakes

    void UpdateDisplay();

protected:
    void Awake() override;
    void OnEnable() override;
};
