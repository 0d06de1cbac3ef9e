/*
 * Gives the rewards code one guarded way into the player record: Daily fills in what is absent,
 * and the slot helpers check bounds before touching hasClaim.
 */
#include "game/progression/rewards/RewardRecord.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"

namespace {
constexpr size_t SLOTS = 5;
}

DailyRewardInfo* RewardRecord::Daily() {
    UserData* u = GameSystem::userdata.get();
    if (!u) return nullptr;
    if (!u->dailyRewardInfo) u->dailyRewardInfo = DailyRewardInfo();
    auto& claims = u->dailyRewardInfo->hasClaim;
    // A list of the wrong size is replaced whole, so four stored claims become five unclaimed
    // slots.
    if (!claims || claims->size() != SLOTS) claims = std::vector<bool>(SLOTS, false);
    return &*u->dailyRewardInfo;
}

bool RewardRecord::Claimed(const DailyRewardInfo& info, int slot) {
    // A slot outside the list reads as unclaimed.
    return info.hasClaim && slot >= 0 && slot < int(info.hasClaim->size()) && (*info.hasClaim)[slot];
}

void RewardRecord::SetClaimed(DailyRewardInfo& info, int slot, bool claimed) {
    if (info.hasClaim && slot >= 0 && slot < int(info.hasClaim->size())) (*info.hasClaim)[slot] = claimed;
}

// Once slot 0 is claimed, 12 seconds remaining means not ready and 0 means ready.
bool RewardRecord::FreeGiftReady(const DailyRewardInfo& info) { return !Claimed(info, 0) || info.freeTimeRemain <= 0; }

void RewardRecord::RedrawAutoDraw() {
    GameManager* gm = GameManager::Instance;
    GameObject* button = gm ? gm->btnAutoDraw : nullptr;
    if (auto* b = button ? button->GetComponent<ButtonWatchAdsAutoDraw>() : nullptr) b->UpdateDisplay();
}
