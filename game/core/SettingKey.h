#pragma once
// Keys of the on/off settings; the save file uses the member names as object keys.
#include <cstdint>
#include <optional>
#include <string_view>

enum class SettingKey : int32_t { Sound = 0, Music = 1, Vibration = 2 };

constexpr std::string_view ToString(SettingKey v) {
    switch (v) {
        case SettingKey::Sound: return "Sound";
        case SettingKey::Music: return "Music";
        case SettingKey::Vibration: return "Vibration";
    }
    return {};
}

constexpr std::optional<SettingKey> ParseSettingKey(std::string_view name) {
    for (auto v : {SettingKey::Sound, SettingKey::Music, SettingKey::Vibration})
        if (ToString(v) == name) return v;
    return std::nullopt;
}
