#pragma once
// Strict readers for save-file values: a value of the wrong kind throws JsonRead::Error naming
// the value, the expected type and where it sits, and the whole read fails with it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace JsonRead {
using json = nlohmann::ordered_json;

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record nests three deep. Anything far deeper is damage, and every walk over such a value
// (writing it, copying it) recurses once a level: the reader refuses it before it is built.
constexpr size_t MAX_DEPTH = 100;

// JSON text to a value for a record. Members keep the file's order and are added in time linear in
// the text; a repeated member keeps its first place and takes the last value. Nesting deeper than
// MAX_DEPTH throws Error; an unpaired surrogate escape ("\ud800") reads as U+FFFD, with a
// warning, so one broken character does not cost the record. Other bad text throws nlohmann's
// parse error.
json Parse(std::string_view text);

// The message names the value by its first 80 characters, written without walking the rest.
[[noreturn]] void Fail(const json& value, std::string_view type, const std::string& path);
std::string Member(const std::string& path, std::string_view name);  // "a" + "b" -> "a.b"
std::string Index(const std::string& path, size_t i);                // "a[3]"

int32_t Int32(const json& v, const std::string& path);  // JSON integers in range only
int64_t Int64(const json& v, const std::string& path);
double Double(const json& v, const std::string& path);  // any number; "NaN", "Infinity", "-Infinity"
bool Bool(const json& v, const std::string& path);
// Salvage reading: numbers and booleans count as their text.
std::string LenientText(const json& v, const std::string& path);
void RequireObject(const json& v, std::string_view type, const std::string& path);
void RequireArray(const json& v, std::string_view type, const std::string& path);

// An enumeration given as its 32-bit number or as a member name.
template <class E, class Parse>
E Enum(const json& v, std::string_view type, Parse parse, const std::string& path) {
    if (v.is_string()) {
        if (auto e = parse(v.get_ref<const std::string&>())) return *e;
        Fail(v, type, path);
    }
    if (v.is_number_integer()) return static_cast<E>(Int32(v, path));
    Fail(v, type, path);
}
// The same for a member name, where numbers come as decimal text ("0").
template <class E, class Parse>
E EnumKey(const std::string& key, std::string_view type, Parse parse, const std::string& path) {
    if (auto e = parse(key)) return *e;
    json asNumber = json::parse(key, nullptr, false);
    if (!asNumber.is_discarded() && asNumber.is_number_integer() && asNumber.dump() == key)
        return static_cast<E>(Int32(asNumber, path));
    Fail(json(key), type, path);
}
}  // namespace JsonRead
