#include "game/core/JsonRead.h"

#include <limits>

#include "game/core/JsonText.h"

namespace JsonRead {

void Fail(const json& value, std::string_view type, const std::string& path) {
    std::string shown = JsonText::Dump(value);
    if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
    throw Error("Error converting value " + shown + " to type '" + std::string(type) + "'. Path '" + path + "'.");
}

std::string Member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

int64_t Int64(const json& v, const std::string& path) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(v, "Int64", path);
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    Fail(v, "Int64", path);
}

int32_t Int32(const json& v, const std::string& path) {
    if (!v.is_number_integer()) Fail(v, "Int32", path);
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(v, "Int32", path);
        return static_cast<int32_t>(u);
    }
    int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) Fail(v, "Int32", path);
    return static_cast<int32_t>(i);
}

double Double(const json& v, const std::string& path) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Fail(v, "Double", path);
}

bool Bool(const json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(v, "Boolean", path);
    return v.get<bool>();
}

std::string LenientText(const json& v, const std::string& path) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean() || v.is_number()) return JsonText::Dump(v);
    Fail(v, "String", path);
}

void RequireObject(const json& v, std::string_view type, const std::string& path) {
    if (!v.is_object()) Fail(v, type, path);
}

void RequireArray(const json& v, std::string_view type, const std::string& path) {
    if (!v.is_array()) Fail(v, type, path);
}

}  // namespace JsonRead
