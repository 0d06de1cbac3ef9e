#pragma once
// The in-house tracker's level results; given the number of flags drawn so far, not the level.
#include "game/core/Service.h"

// The advert outcomes the tracker counts; the names are the events it reports.
enum class FathomlineEvent {
    inter_success = 0,
    inter_fail = 1,
    reward_success = 2,
    reward_fail = 3,
    appopen_success = 4,
    appopen_fail = 5,
    banner_success = 6,
    banner_fail = 7,
};

class ITracker {
public:
    virtual ~ITracker() = default;
    virtual void LogLevelStart(int flagsDrawn) = 0;
    virtual void LogLevelWin(int flagsDrawn) = 0;
    virtual void LogLevelLose(int flagsDrawn) = 0;
    virtual void LogEvent(FathomlineEvent event) = 0;

    static ITracker& Null();
};
