#include "game/progression/backgrounds/ButtonSetting.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/toolkit/audio/BackgroundMusic.h"
#include "game/toolkit/audio/UserSetting.h"
#include "game/toolkit/audio/Vibration.h"

bool ButtonSetting::IsOn(SettingKey k) { return UserSetting::IsOn(k); }

void ButtonSetting::Awake() {
    if (!img) img = GetComponent<Image>();
}

// Shown again after a change made while hidden (or before its first frame): the right picture
// from the first frame it is seen, without the vibration of UpdateDislpay.
void ButtonSetting::OnEnable() {
    if (img) img->sprite = IsOn(key) ? sprOn : sprOff;
}

void ButtonSetting::Start() { UpdateDislpay(); }

void ButtonSetting::UpdateDislpay() {
    bool on = IsOn(key);
    if (img) img->sprite = on ? sprOn : sprOff;
    if (on) Vibration::Vibrate();  // felt only while Vibration is on
}

void ButtonSetting::OnCLick() {
    UserData* u = GameSystem::userdata.get();
    if (!u) return;
    bool on = IsOn(key);
    if (!u->dicSetting) u->dicSetting.emplace();
    (*u->dicSetting)[key] = !on;
    GameSystem::SaveUserDataToLocal();
    if (BackgroundMusic::Instance) BackgroundMusic::Instance->CheckSetting();
    UpdateDislpay();
    GameEvents::buttonClicked.Invoke("button_setting_" + std::string(ToString(key)));
}

void ButtonSetting::OnCloned(const CloneMap& map) { map.RemapInPlace(img); }
