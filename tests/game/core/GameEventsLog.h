#pragma once
// Records the screens and button taps raised as game events into a test's call log, as
// "appear <screen>" and "click <button>", for as long as it lives.
#include <functional>
#include <string>

#include "game/core/GameEvents.h"

class GameEventsLog {
public:
    explicit GameEventsLog(std::function<void(std::string)> add) {
        screens = GameEvents::screenShown.AddListener([add](std::string n) { add("appear " + n); });
        buttons = GameEvents::buttonClicked.AddListener([add](std::string n) { add("click " + n); });
    }
    ~GameEventsLog() {
        GameEvents::screenShown.RemoveListener(screens);
        GameEvents::buttonClicked.RemoveListener(buttons);
    }
    GameEventsLog(const GameEventsLog&) = delete;
    GameEventsLog& operator=(const GameEventsLog&) = delete;

private:
    ListenerId screens, buttons;
};
