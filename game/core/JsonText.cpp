#include "game/core/JsonText.h"

#include <charconv>
#include <cmath>
#include <algorithm>

#include "engine/core/NumberText.h"
#include "game/core/TextEncoding.h"

namespace {
using json = nlohmann::ordered_json;

// JSON string with the escapes nlohmann writes (\", \\, \b \f \n \r \t, \u00XX), UTF-8 kept
// as it is. Invalid UTF-8 becomes U+FFFD rather than an exception: a save must not fail over one name.
void AppendString(std::string& out, const std::string& raw) {
    const std::string* s = &raw;
    std::string fixed;
    if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        fixed = TextEncoding::ToValidUtf8(raw);
        s = &fixed;
    }
    out += '"';
    size_t runStart = 0;
    for (size_t i = 0; i < s->size(); ++i) {
        unsigned char c = static_cast<unsigned char>((*s)[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(*s, runStart, i - runStart);  // the plain run before this character
        runStart = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
    }
    out.append(*s, runStart, std::string::npos);
    out += '"';
}

// Writes `v`; once `out` is longer than `limit` it stops, leaving the rest of the value unwalked.
// Every level writes a character before it goes down, so the depth it reaches stays within the
// limit too.
void DumpInto(std::string& out, const json& v, size_t limit) {
    if (out.size() > limit) return;
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                if (out.size() > limit) return;
                AppendString(out, it.key());
                out += ':';
                DumpInto(out, it.value(), limit);
            }
            out += '}';
            break;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (auto& e : v) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                DumpInto(out, e, limit);
            }
            out += ']';
            break;
        }
        case json::value_t::string: AppendString(out, v.get_ref<const std::string&>()); break;
        case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
        case json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
        case json::value_t::number_float: {
            double d = v.get<double>();
            if (std::isfinite(d))
                out += JsonText::FormatDouble(d);
            else
                AppendString(out, JsonText::FormatDouble(d));
            break;
        }
        case json::value_t::binary:
        case json::value_t::discarded:
        case json::value_t::null: out += "null"; break;
    }
}
}  // namespace

std::string JsonText::FormatDouble(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    std::string s = ShortestText(d);
    auto e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    if (mantissa.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
    return s;
}

std::string JsonText::Dump(const nlohmann::ordered_json& value) {
    std::string out;
    out.reserve(1024);
    DumpInto(out, value, std::string::npos);
    return out;
}

std::string JsonText::Excerpt(const nlohmann::ordered_json& value, size_t maxChars) {
    std::string out;
    DumpInto(out, value, maxChars);
    return out;
}
