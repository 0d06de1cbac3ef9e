/*
 * Show stores the offered background, fills in the picture and text, and grows the board. OnClick
 * starts the closing animation first and then asks for the advert, whose callback applies the
 * theme and loads the level. TurnOff leaves background set, which OnClick relies on when it reads
 * it after closing.
 */
#include "game/map/visit/PopupWatchAdsTicket.h"

#include <cctype>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/services/IAds.h"

void PopupWatchAdsTicket::Show(Background* theme) {
    if (!theme) return;
    background = theme;
    if (imgDemo) imgDemo->sprite = theme->data.sprite;
    std::string name = theme->data.countryName;
    // The cast matters because toupper is undefined for negative char values, which bytes beyond
    // ASCII can be.
    for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (txtDescription) txtDescription->SetText("Watch Ads To Get " + name + " Theme");
    gameObject->SetActive(true);
    if (board) {
        // A shrink left over from TurnOff would fight the growth and hide the dialog when it
        // completed.
        Tween::Kill(board);
        board->SetLocalScale(firstScale);
        DOScale(board, Vector3{1, 1, 1}, ANIMATION_TIME).SetEase(Ease::OutBack).SetUpdate(true);
    }
    GameEvents::screenShown.Invoke("popup_watch_ads_ticket");
}

void PopupWatchAdsTicket::OnClick() {
    TurnOff();
    Handle<Background> theme(background);
    Service<IAds>::Get().ShowRewardedAds(
        [theme] {
            BackgroundManager* m = BackgroundManager::Instance;
            if (m && theme) {
                m->SetCurrentBackground(theme.Get());
                m->ResetShowCount();
            }
            if (GameManager::Instance && GameSystem::userdata)
                GameManager::Instance->LoadLevelAndStartGame(GameSystem::userdata->level);
        },
        PLACEMENT);
}

void PopupWatchAdsTicket::TurnOff() {
    // With no board there is nothing to shrink, so the dialog hides at once.
    if (!board) {
        gameObject->SetActive(false);
        return;
    }
    Tween::Kill(board);
    // The object may be destroyed during the half-second shrink, so the completion checks a handle
    // before hiding it.
    Handle<PopupWatchAdsTicket> self(this);
    DOScale(board, firstScale, ANIMATION_TIME).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self] {
        if (self) self->gameObject->SetActive(false);
    });
}

void PopupWatchAdsTicket::OnCloned(const CloneMap& map) {
    map.RemapInPlace(board);
    map.RemapInPlace(imgDemo);
    map.RemapInPlace(txtDescription);
    map.RemapInPlace(background);
}
