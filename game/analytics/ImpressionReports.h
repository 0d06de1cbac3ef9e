#pragma once
// The mediation network's impression callback (installed as IronsourceManager::onImpression): the
// "ad_impression" analytics event while analytics is ready, and the attribution revenue report.
// Runs on the network's own thread and touches no game state but the readiness flag.
struct ImpressionData;

namespace ImpressionReports {
void OnMediationImpression(const ImpressionData& impression);
}
