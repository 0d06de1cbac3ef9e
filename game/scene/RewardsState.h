#pragma once
// The "rewards" snapshot section (docs/drive.md): the gift popup and its queue, the daily reward
// button, popup and free gift's wait, the gift box button and the special offer.
#include <nlohmann/json.hpp>

class ButtonDailyReward;
class ButtonGiftBox;
class GameObject;
class SpecialOfferButton;

namespace RewardsState {
struct Parts {
    ButtonDailyReward* daily = nullptr;
    ButtonGiftBox* giftBox = nullptr;
    SpecialOfferButton* offer = nullptr;
    GameObject* dailyPopup = nullptr;
};
void Register(const Parts& parts);
nlohmann::json Snapshot(const Parts& parts);
}  // namespace RewardsState
