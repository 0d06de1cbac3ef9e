#pragma once
// The moments of play that other subsystems listen to (analytics, the tracker, achievements,
// rewards). The part that owns a moment raises it; a listener subscribes with an owner, so it
// goes when its owner is destroyed:
//
//   GameEvents::levelPassed.AddListener(this, [this](int level, float seconds) { ... });
//
// Where the order of a call into another subsystem matters, the caller uses that subsystem's
// service directly instead, and raises the event after it.
#include <string>

#include "engine/core/Event.h"

struct GameEvents {
    static inline Event<int, bool> levelStarted;  // level (before any modulo), restart
    static inline Event<int, float> levelPassed;  // the record's level, seconds spent
    static inline Event<int, float> levelFailed;
    static inline Event<std::string> screenShown;    // "popup_win", ...
    static inline Event<std::string> buttonClicked;  // "button_skip_fly_map", ...
    static inline Event<std::string> flagRecorded;   // a country entered countryLib (upper case)
};
