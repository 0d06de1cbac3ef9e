/*
 * A click requests an interstitial, and its callback activates popupSetting through a Handle, so a
 * button destroyed in the meantime is skipped rather than dereferenced.
 */
#include "game/gameplay/ButtonGameplaySetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/services/IAds.h"

void ButtonGameplaySetting::Start() {
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void ButtonGameplaySetting::OnClick() {
    Service<IAds>::Get().ShowIntertistial(
        [self = Handle<ButtonGameplaySetting>(this)] {
            if (self && self->popupSetting) self->popupSetting->SetActive(true);
        },
        PLACEMENT);
}
