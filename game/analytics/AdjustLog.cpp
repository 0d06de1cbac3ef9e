/*
 * Turns level events and paid adverts into calls on the attribution service. The level tokens are
 * read from the service settings at each call, not from the header's constants.
 */
#include "game/analytics/AdjustLog.h"

#include "engine/services/AdTypes.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

namespace {
void Track(const std::string& token) { Services::Attribution().TrackEvent({token}); }
}  // namespace

void AdjustLog::OnStartLevel() { Track(Services::AttributionTokens().levelStartToken); }
void AdjustLog::OnPassLevel() { Track(Services::AttributionTokens().levelPassToken); }
void AdjustLog::OnFailLevel() { Track(Services::AttributionTokens().levelFailToken); }

void AdjustLog::OnAdRevenuePaidEventIron(const ImpressionData& impression) {
    AttributionAdRevenue revenue(AdjustAdRevenueSourceIronSource);
    // The currency is fixed here because the revenue is passed on as a plain number, while the
    // other report carries its own currency code.
    revenue.SetRevenue(impression.revenue, "USD");
    revenue.adRevenueNetwork = impression.adNetwork;
    revenue.adRevenueUnit = impression.adUnit;
    revenue.adRevenuePlacement = impression.placement;
    Services::Attribution().TrackAdRevenue(revenue);
}

void AdjustLog::OnAdRevenuePaidEventAdmob(const AdmobPaidValue& value) {
    AttributionAdRevenue revenue(AdjustAdRevenueSourceAdMob);
    // In single precision, as the second network's own sample computes it.
    float amount = static_cast<float>(value.valueMicros) / 1000000.0f;
    // Micros become whole units first: 2500 micros are reported as 0.0025.
    revenue.SetRevenue(amount, value.currencyCode);
    Services::Attribution().TrackAdRevenue(revenue);
}
