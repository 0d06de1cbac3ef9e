#pragma once
// The analytics platform as the game's start-up holder uses it: the check (and fix) of what the
// platform needs on this device, whose answer gates every analytics event of the run.
#include <string>

#include "engine/services/Task.h"

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);  // "Available", "UnavailableMissing", ...
// The settings' spelling ("available", "missing", ...); unknown text is UnavailableOther.
DependencyStatus DependencyStatusFromSetting(const std::string& text);

class IAnalyticsPlatform {
public:
    virtual ~IAnalyticsPlatform() = default;
    // Completes with the status, on whatever thread the platform uses.
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

class ServiceContext;

// Answers from the settings' analytics.dependencies ("available" unless set otherwise).
class AnalyticsStandIn : public IAnalyticsPlatform {
public:
    explicit AnalyticsStandIn(ServiceContext& context) : context(context) {}
    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;

private:
    ServiceContext& context;
};
