#pragma once
// JSON text in the save file's form: no whitespace, members in stored order, every floating-point
// number in shortest round-trip form with a decimal point (600.0, 0.5, 1.0e+20). Non-finite
// numbers, which JSON cannot hold, are written as the texts "NaN", "Infinity" and "-Infinity" and
// read back by JsonRead::Double.
#include <string>

#include <nlohmann/json.hpp>

namespace JsonText {
std::string Dump(const nlohmann::ordered_json& value);
// The start of Dump's text, a little over maxChars long when the value is longer, written without
// walking the rest of the value.
std::string Excerpt(const nlohmann::ordered_json& value, size_t maxChars);
std::string FormatDouble(double value);
}  // namespace JsonText
