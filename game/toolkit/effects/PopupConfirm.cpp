/*
 * Runs one dialog body in two forms by switching its buttons on and off and filling in its texts.
 * ShowYesNo stores the action that OnYes later runs; the ways out all end in Close, which shrinks
 * the body. Animation is left to EasyEffect and the click sound to AudioSystem. Buttons and texts
 * may be left unset, but without popupBody nothing can be shown.
 */
#include "game/toolkit/effects/PopupConfirm.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/toolkit/audio/AudioSystem.h"
#include "game/toolkit/effects/EasyEffect.h"

namespace {
void Show(Button* b, bool on) {
    if (b) b->gameObject->SetActive(on);
}
void Say(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}
}  // namespace

// Listeners are added once, here, and not on each show, so reopening the dialog does not make a
// click count twice.
void PopupConfirm::Awake() {
    if (btnYes) btnYes->onClick.AddListener(this, [this] { OnYes(); });
    if (btnNo) btnNo->onClick.AddListener(this, [this] { Close(); });
    if (btnOK) btnOK->onClick.AddListener(this, [this] { Close(); });
}

// Points a clone's references at its own copies of the parts instead of the original's.
void PopupConfirm::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupBody);
    map.RemapInPlace(btnYes);
    map.RemapInPlace(btnNo);
    map.RemapInPlace(btnOK);
    map.RemapInPlace(title);
    map.RemapInPlace(mess);
    map.RemapInPlace(txtYes);
    map.RemapInPlace(txtNo);
}

void PopupConfirm::SetTexts(const std::string& titleText, const std::string& message) {
    Say(title, titleText);
    Say(mess, message);
}

void PopupConfirm::ShowOK(const std::string& titleText, const std::string& message) {
    if (!popupBody) {
        Debug::LogWarning("PopupConfirm.ShowOK on '" + gameObject->name + "': no popupBody set");
        return;
    }
    popupBody->SetActive(true);
    EasyEffect::Appear(popupBody, 0, 1, POP_SPEED, POP_MAX);
    SetTexts(titleText, message);
    Show(btnYes, false);
    Show(btnNo, false);
    Show(btnOK, true);
}

void PopupConfirm::ShowYesNo(const std::string& titleText, const std::string& message, const std::string& yesCaption,
                             const std::string& noCaption, std::function<void()> onYes) {
    if (!popupBody) {
        Debug::LogWarning("PopupConfirm.ShowYesNo on '" + gameObject->name + "': no popupBody set");
        return;
    }
    popupBody->SetActive(true);
    EasyEffect::Appear(popupBody, 0.7f, 1, POP_SPEED, POP_MAX);
    SetTexts(titleText, message);
    Say(txtYes, yesCaption);
    Say(txtNo, noCaption);
    // Replaces the action of the previous question; an empty function makes yes simply close.
    yesAction = std::move(onYes);
    Show(btnYes, true);
    Show(btnNo, true);
    Show(btnOK, false);
}

void PopupConfirm::OnYes() {
    // A copy: the action may show this popup again with a new one.
    if (auto action = yesAction) action();
    Close();
}

void PopupConfirm::Close() {
    // The sound comes before the body check, so it plays even when there is nothing to shrink.
    if (AudioSystem::Instance)
        AudioSystem::Instance->PlayButtonSound();
    else
        Debug::LogWarning("PopupConfirm.Close: no AudioSystem in the scene, so no button sound");
    if (!popupBody) {
        Debug::LogWarning("PopupConfirm.Close on '" + gameObject->name + "': no popupBody set");
        return;
    }
    // The end scale 0 makes the peak 0 × 1.2 = 0, so there is no swell: the body shrinks in 0.1 s
    // and holds at 0.
    EasyEffect::Appear(popupBody, 1, 0, POP_SPEED, POP_MAX);
}
