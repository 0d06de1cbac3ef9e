#pragma once
// Analytics and attribution reports whose order the game fixes (a level's start, pass and fail
// with their attribution events, the player's levels). Screens and button taps reach analytics
// as game events instead. The null object reports nothing.
#include "game/core/Service.h"

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogLevelStart(int level, bool restart) = 0;
    virtual void LogLevelPassed(int level, float timeSpent) = 0;
    virtual void LogLevelFailed(int level, float timeSpent) = 0;
    virtual void OnStartLevel() = 0;  // attribution
    virtual void OnPassLevel() = 0;
    virtual void OnFailLevel() = 0;
    virtual void SetUserLastLevel(int level) = 0;
    virtual void SetUserLevelMax(int maxLevel) = 0;

    static IAnalytics& Null();
};
