#pragma once
// The in-house tracker's level results; given the number of flags drawn so far, not the level.
#include "game/core/Service.h"

class ITracker {
public:
    virtual ~ITracker() = default;
    virtual void LogLevelStart(int flagsDrawn) = 0;
    virtual void LogLevelWin(int flagsDrawn) = 0;
    virtual void LogLevelLose(int flagsDrawn) = 0;

    static ITracker& Null();
};
