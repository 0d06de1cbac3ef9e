/*
 * Defines the background identities with their fixed numbers and converts them to and from their
 * names. Parsing searches the ID list and compares ToString results, so both directions share one
 * set of spellings.
 */
#pragma once
// Identity of a gameplay background. Spelling (BackgoundID, Deafult) is the save file's.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class BackgoundID : int32_t {
    Deafult = 0,
    Japan = 1,
    USA = 2,
    Italy = 3,
    Singapore = 4,
    VietNam = 5,
    Egypt = 6,
    Italy_Pisa = 7,
    India = 8,
    Russia = 9,
};

// A new enumerator must be added here as well as in ToString, or ParseBackgoundID will not find
// it.
inline constexpr std::array<BackgoundID, 10> ALL_BACKGROUND_IDS = {
    BackgoundID::Deafult, BackgoundID::Japan, BackgoundID::USA,        BackgoundID::Italy, BackgoundID::Singapore,
    BackgoundID::VietNam, BackgoundID::Egypt, BackgoundID::Italy_Pisa, BackgoundID::India, BackgoundID::Russia};

constexpr std::string_view ToString(BackgoundID v) {
    switch (v) {
        case BackgoundID::Deafult: return "Deafult";
        case BackgoundID::Japan: return "Japan";
        case BackgoundID::USA: return "USA";
        case BackgoundID::Italy: return "Italy";
        case BackgoundID::Singapore: return "Singapore";
        case BackgoundID::VietNam: return "VietNam";
        case BackgoundID::Egypt: return "Egypt";
        case BackgoundID::Italy_Pisa: return "Italy_Pisa";
        case BackgoundID::India: return "India";
        case BackgoundID::Russia: return "Russia";
    }
    // Reached only by a number cast to the enum without an enumerator, such as 10.
    return {};
}

constexpr std::optional<BackgoundID> ParseBackgoundID(std::string_view name) {
    // The match is exact, including case: "Italy_Pisa" gives 7, while "Default" gives nothing.
    for (auto v : ALL_BACKGROUND_IDS)
        if (ToString(v) == name) return v;
    return std::nullopt;
}
