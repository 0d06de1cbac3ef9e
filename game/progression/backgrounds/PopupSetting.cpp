/*
 * Opens the settings popup by growing its board on enable, and closes it through TurnOff,
 * switching the adverts along with it. TurnOff only starts the shrinking; the step run at its end
 * hides the object and lets time go on.
 */
#include "game/progression/backgrounds/PopupSetting.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/services/IBanners.h"

void PopupSetting::OnEnable() {
    isClosing = false;
    // Whatever opened it (the session controller does the same), play waits while it is up.
    Time::timeScale = 0;
    if (settingBoard) {
        Tween::Kill(settingBoard);
        firstSettingBoardScale = settingBoard->localScale();
        settingBoard->SetLocalScale(popupScale);
        DOScale(settingBoard, firstSettingBoardScale, doSpeed).SetEase(Ease::OutBack).SetUpdate(true);
    }
    GameEvents::screenShown.Invoke("popup_setting");
    Service<IBanners>::Get().SetMrecVisible(true, MrecPosition::Bottom);
    Service<IBanners>::Get().SetCustomBannerVisible(true);
}

void PopupSetting::TurnOff() {
    if (isClosing) return;
    isClosing = true;
    Service<IBanners>::Get().SetMrecVisible(false, MrecPosition::Bottom);
    Service<IBanners>::Get().SetCustomBannerVisible(false);
    // The step may run well after this call, so it holds a handle and does nothing if the popup is
    // gone by then.
    Handle<PopupSetting> self(this);
    auto done = [self] {
        if (!self) return;
        // The next OnEnable takes the board's scale as its full size; left at 0.6, it would grow
        // from 0.6 to 0.6.
        if (self->settingBoard) self->settingBoard->SetLocalScale(self->firstSettingBoardScale);
        self->gameObject->SetActive(false);
        Time::timeScale = 1;
    };
    if (!settingBoard) {
        done();
        return;
    }
    Tween::Kill(settingBoard);
    DOScale(settingBoard, popupScale, doSpeed).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
}

// TurnOff's last step also leads here by deactivating the object; when something else deactivates
// it, this is what hides the adverts.
void PopupSetting::OnDisable() {
    isClosing = false;
    Service<IBanners>::Get().SetMrecVisible(false, MrecPosition::Bottom);
    Service<IBanners>::Get().SetCustomBannerVisible(false);
}

void PopupSetting::OnCloned(const CloneMap& map) {
    map.RemapInPlace(settingBoard);
    map.RemapInPlace(btnClose);
}
