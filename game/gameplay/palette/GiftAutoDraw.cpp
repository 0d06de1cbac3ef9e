/*
 * Adds free auto-draws to the player record, saves, and then plays the gift popup, whose callback
 * only refreshes the button's count.
 */
#include "game/gameplay/palette/GiftAutoDraw.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/core/GameSeams.h"

void GiftAutoDraw::GetFreeAutoDraw() {
    UserData* u = GameSystem::userdata.get();
    if (!u) {
        Debug::LogError("GetFreeAutoDraw: no player record (is the boot object in the scene?)");
        return;
    }
    // Added to what is left, so 2 uses become 5; the palette's tutorial gift sets the count
    // instead.
    u->freeAutoDrawCount += AMOUNT;
    GameSystem::SaveUserDataToLocal();
    // The palette's auto-draw button, which GameManager's btnAutoDraw points at.
    GameObject* target = GameManager::Instance ? GameManager::Instance->btnAutoDraw : nullptr;
    // The callback runs later, so the handle is tested again in case the button was destroyed
    // during the popup.
    Handle<GameObject> button(target);
    Service<IGiftPopup>::Get().ShowPopupGift(AMOUNT, target, GiftItem::AutoDraw, [button] {
        if (auto* autoDraw = button ? button->GetComponent<ButtonWatchAdsAutoDraw>() : nullptr) autoDraw->UpdateDisplay();
    });
}
