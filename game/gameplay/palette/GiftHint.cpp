/*
 * Adds a free hint to the player record, saves, and then plays the gift popup, whose callback only
 * refreshes the button's count.
 */
#include "game/gameplay/palette/GiftHint.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/core/GameSeams.h"

void GiftHint::GetFreeHint() {
    UserData* u = GameSystem::userdata.get();
    if (!u) {
        Debug::LogError("GetFreeHint: no player record (is the boot object in the scene?)");
        return;
    }
    // Added to what is left, so 1 hint becomes 2.
    u->freeHintCount += AMOUNT;
    GameSystem::SaveUserDataToLocal();
    GameObject* target = GameManager::Instance ? GameManager::Instance->watchAdsHint : nullptr;
    // The button may be destroyed before the popup ends, so the callback tests the handle first.
    Handle<GameObject> button(target);
    Service<IGiftPopup>::Get().ShowPopupGift(AMOUNT, target, GiftItem::ShowFlag, [button] {
        if (auto* hint = button ? button->GetComponent<ButtonWatchAdsHint>() : nullptr) hint->UpdateDisplay();
    });
}
