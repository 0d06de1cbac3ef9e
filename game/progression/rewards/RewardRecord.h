#pragma once
// The player record's parts the rewards use, and the one redraw they all end with.
#include "game/core/GameSystem.h"

namespace RewardRecord {
// The record's daily-reward state, repaired if a loader left it incomplete; null without a record.
DailyRewardInfo* Daily();
bool Claimed(const DailyRewardInfo& info, int slot);
void SetClaimed(DailyRewardInfo& info, int slot, bool claimed);
// The free timed gift (slot 0) can be claimed: never claimed yet, or its wait is over.
bool FreeGiftReady(const DailyRewardInfo& info);
// Redraws the free auto-draw count on the session controller's auto-draw button.
void RedrawAutoDraw();
}  // namespace RewardRecord
