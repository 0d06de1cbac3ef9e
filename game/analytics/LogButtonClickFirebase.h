#pragma once
// Reports each click of the button on its own object as "button_click" with the active scene's
// name and `buttonName`.
#include <string>

#include "engine/core/Component.h"

class Button;

class LogButtonClickFirebase : public ComponentT<LogButtonClickFirebase> {
public:
    std::string buttonName;    // scene setting: the name reported for this button
    Button* button = nullptr;  // the button on the same object, found when this is created

    LogButtonClickFirebase() = default;
    LogButtonClickFirebase(const LogButtonClickFirebase& o) : ComponentT(o), buttonName(o.buttonName) {}

protected:
    void Awake() override;
};
