#pragma once
// A readable summary of what the analytics and attribution stand-ins wrote to a data folder
// (flagtrail --events): events per name, the last `lastCount` with their parameters, attribution
// records per token and source with the revenue, and the user properties.
#include <cstddef>
#include <string>

std::string AnalyticsLogSummary(const std::string& dataFolder, size_t lastCount = 20);
