#include "engine/services/AnalyticsSdk.h"

#include "engine/services/ServiceContext.h"

namespace {
struct Name {
    DependencyStatus status;
    const char* name;
    const char* setting;
};
constexpr Name NAMES[] = {
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "permission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired", "updaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "updating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "other"},
};
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
    for (const Name& n : NAMES)
        if (n.status == s) return n.name;
    return "UnavailableOther";
}

DependencyStatus DependencyStatusFromSetting(const std::string& text) {
    for (const Name& n : NAMES)
        if (text == n.setting) return n.status;
    return DependencyStatus::UnavailableOther;
}

Task<DependencyStatus> AnalyticsStandIn::CheckAndFixDependenciesAsync() {
    TaskCompletionSource<DependencyStatus> source(context.mainThread);
    source.SetResult(DependencyStatusFromSetting(context.settings.AnalyticsDependencies()));
    return source.task();  // a continuation on the main thread still waits for the next tick
}
