/*
 * Measures the frame rate over short windows and rewrites the panel text every frame from the
 * player record and the advert managers.
 */
#include "game/analytics/DebugPanel.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/core/GameSystem.h"

namespace {
const char* State(MossgroveGames::IronsourceAds* ad) {
    if (!ad) return "none";
    // Checked before availability, so an advert on screen reads "showing" whether or not another
    // is ready.
    if (ad->IsShowingAds()) return "showing";
    return ad->IsAdsAvailable() ? "ready" : "not ready";
}
}  // namespace

void DebugPanel::Awake() {
    if (!txtPanel) txtPanel = GetComponent<Text>();
}

void DebugPanel::Update() {
    // Unscaled time keeps the rate right when game time is slowed or paused.
    windowSeconds += Time::unscaledDeltaTime;
    ++windowFrames;
    if (windowSeconds >= 0.5f) {
        // 30 frames in 0.5 seconds give 60. Until the first window closes, the panel shows 0.
        fps = static_cast<float>(windowFrames) / windowSeconds;
        windowSeconds = 0;
        windowFrames = 0;
    }
    if (txtPanel) txtPanel->SetText(PanelText());
}

std::string DebugPanel::PanelText() const {
    char buf[256];
    const UserData* u = GameSystem::userdata.get();
    // Without a record the level reads -1 and the flags 0.
    int level = u ? u->level : -1;
    int flags = u && u->countryLib ? static_cast<int>(u->countryLib->size()) : 0;
    std::snprintf(buf, sizeof buf, "FPS %.1f\nLEVEL %d   FLAGS %d\nINTERSTITIAL %s\nREWARDED %s\nBANNER %s", fps, level,
                  flags, State(IronsourceManager::intertistial()), State(IronsourceManager::rewarded()),
                  State(IronsourceManager::banner()));
    return buf;
}
