#pragma once
// The player's on/off settings as the audio and haptics read them: on unless the record says off
// (a record not loaded yet, or one without the key, has every setting on).
#include "game/core/GameSystem.h"
#include "game/core/SettingKey.h"

namespace UserSetting {
inline bool IsOn(SettingKey key) {
    const auto& record = GameSystem::userdata;
    if (!record || !record->dicSetting) return true;
    auto it = record->dicSetting->find(key);
    return it == record->dicSetting->end() || it->second;
}
}  // namespace UserSetting
