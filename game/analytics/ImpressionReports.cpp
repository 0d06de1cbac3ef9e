/*
 * Sends one mediation impression to two places, analytics and attribution, from the same borrowed
 * data.
 */
#include "game/analytics/ImpressionReports.h"

#include "engine/services/AdTypes.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/Services.h"
#include "game/analytics/AdjustLog.h"
#include "game/analytics/FirebaseManager.h"

void ImpressionReports::OnMediationImpression(const ImpressionData& impression) {
    // The flag is atomic because this thread is not the one that sets it.
    if (FirebaseManager::isReady) {
        // "ironSource" with a capital S here, unlike everywhere else.
        Services::Analytics().LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                                         {"ad_source", impression.adNetwork},
                                                         {"ad_unit_name", impression.adUnit},
                                                         {"ad_format", impression.instanceName},
                                                         {"currency", "USD"},
                                                         {"value", impression.revenue}});
    }
    // Outside the readiness check on purpose: revenue reaches attribution even when the analytics
    // event is skipped.
    AdjustLog::OnAdRevenuePaidEventIron(impression);
}
