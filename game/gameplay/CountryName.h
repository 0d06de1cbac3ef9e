#pragma once
// Country names as the game shows them and keys them: upper case (ASCII and the Latin-1 letters,
// so "Côte d'Ivoire" reads "CÔTE D'IVOIRE").
#include <string>
#include <string_view>

namespace CountryName {
std::string ToUpper(std::string_view name);
}
