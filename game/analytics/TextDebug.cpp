/*
 * Rebuilds a block of diagnostic text from live state on each update and puts it in a Text
 * component: the time, the daily reward claims and the ironsource adapters' state, with debugText
 * last.
 */
#include "game/analytics/TextDebug.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/core/GameSystem.h"

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

std::string Seconds(float f) {
    return ShortestText(f);
}
}  // namespace

void TextDebug::Awake() {
    if (!txtDebug) txtDebug = GetComponent<Text>();
}

void TextDebug::Update() {
    if (txtDebug) txtDebug->SetText(GetDebugText());
}

std::string TextDebug::GetDebugText() const {
    std::string s = Seconds(Time::time) + " \n";
    const UserData* u = GameSystem::userdata.get();
    // Any link in this chain may be missing, and then the claims are left out. Claims of {true,
    // false} give "has claim 0 = True" and "has claim 1 = False".
    if (u && u->dailyRewardInfo && u->dailyRewardInfo->hasClaim) {
        const std::vector<bool>& claims = *u->dailyRewardInfo->hasClaim;
        for (size_t i = 0; i < claims.size(); ++i)
            s += "\nhas claim " + std::to_string(i) + " = " + TrueFalse(claims[i]);
    }
    s += "\n";
    // Either adapter may be absent: its flags then read False and its last load time 0, so those
    // values alone do not prove that an idle adapter exists.
    auto* inter = ironsourceInter.Get();
    auto* reward = ironsourceRewarded.Get();
    s += std::string("ironsource inter availble = ") + TrueFalse(inter && inter->IsAdsAvailable()) + " \n";
    s += std::string("ironsource inter is showing ads = ") + TrueFalse(inter && inter->IsShowingAds()) + " \n";
    s += std::string("ironsource reward availble = ") + TrueFalse(reward && reward->IsAdsAvailable()) + " \n";
    s += std::string("ironsource reward is showing ads = ") + TrueFalse(reward && reward->IsShowingAds()) + " \n";
    s += "ironsource reward last load ads = " + Seconds(reward ? reward->lastLoadAds : 0.0f) + " \n";
    s += std::string("ironsource reward available = ") + TrueFalse(reward && reward->available) + " \n";
    s += "\n" + debugText;
    return s;
}
