#pragma once
// State of one country in the player record. The game itself only ever stores Finish.
#include <cstdint>
#include <optional>
#include <string_view>

enum class LevelState : int32_t { Locked = 0, Finish = 1, Playing = 2 };

// Member names as the save file may spell them.
constexpr std::string_view ToString(LevelState v) {
    switch (v) {
        case LevelState::Locked: return "Locked";
        case LevelState::Finish: return "Finish";
        case LevelState::Playing: return "Playing";
    }
    return {};
}

constexpr std::optional<LevelState> ParseLevelState(std::string_view name) {
    for (auto v : {LevelState::Locked, LevelState::Finish, LevelState::Playing})
        if (ToString(v) == name) return v;
    return std::nullopt;
}
