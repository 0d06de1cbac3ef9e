/*
 * Turns JSON text into an ordered value tree and then converts single values of that tree to C++
 * types. Parse mends lone surrogate escapes first, then feeds the parser's events to Builder,
 * which fills the tree through a stack of open containers. The typed readers check a value's kind
 * and range before converting, and hand a mismatch to Fail, which throws. The path argument plays
 * no part in a conversion; Member and Index build it as a caller goes down the tree, so the
 * message can say where the value sits.
 */
#include "game/core/JsonRead.h"

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "game/core/JsonText.h"

namespace JsonRead {
namespace {
// Builds the value from the parser's events as nlohmann's own builder does, but refuses to open a
// container past MAX_DEPTH, and appends members without the ordered map's linear key search: an
// object past a few members keeps a hash index of its keys to find a repeated one.
class Builder {
public:
    explicit Builder(json& root) : root(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Put(v); }
    bool string(std::string& v) { return Put(v); }
    bool binary(json::binary_t& v) { return Put(v); }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Leaves `slot` at the member that the next value event fills. For {"a":1,"b":2,"a":3} the
    // third key finds the first "a" again, so the result is a = 3, b = 2.
    bool key(std::string& k) {
        Frame& f = open.back();
        auto& members = f.value->get_ref<json::object_t&>();
        // With INDEX_FROM at 16, the 17th key event finds 16 members, indexes places 0 to 15 and
        // from then on looks keys up by hash.
        if (!f.keys && members.size() >= INDEX_FROM) {
            f.keys = std::make_unique<std::unordered_map<std::string, size_t>>();
            // begin()[i] picks a member by place; the map's own operator[] would look up a key.
            for (size_t i = 0; i < members.size(); ++i) f.keys->emplace(members.begin()[i].first, i);
        }
        if (f.keys) {
            // size() is the place a new member is about to take, so the index stays right only if
            // the append below follows whenever the key was added.
            auto [it, added] = f.keys->emplace(k, members.size());
            if (!added) {
                slot = &members.begin()[it->second].second;
                return true;
            }
        } else {
            for (auto& m : members)
                if (m.first == k) {
                    slot = &m.second;
                    return true;
                }
        }
        // Null holds the place until the value arrives. The append can move the object's members,
        // so `slot` is taken after it.
        members.emplace_back(k, nullptr);
        slot = &members.back().second;
        return true;
    }

    // A template keeps the parser's concrete exception type; thrown through a base reference, the
    // copy would lose it.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        throw ex;
    }

private:
    static constexpr size_t INDEX_FROM = 16;  // members searched one by one below this

    struct Frame {
        // Points into the parent container. It stays valid because the parent gets no new element
        // while this child is open.
        json* value;
        std::unique_ptr<std::unordered_map<std::string, size_t>> keys;
    };

    // The new value's place: the root, the end of the open array, or the member just keyed.
    template <class V>
    json* Place(V&& v) {
        if (open.empty()) {
            root = json(std::forward<V>(v));
            return &root;
        }
        json& parent = *open.back().value;
        if (parent.is_array()) {
            auto& items = parent.get_ref<json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *slot = json(std::forward<V>(v));
        return slot;
    }
    template <class V>
    bool Put(V&& v) {
        // Text and binary values arrive as lvalues and are copied into the tree; the parser's
        // buffer is left as it was.
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(json::value_t type) {
        // Checked before anything is placed: with 100 containers open, the 101st throws.
        if (open.size() >= MAX_DEPTH)
            throw Error("JSON text nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
        // Place runs before the push, so the empty container lands in its parent and not in
        // itself.
        open.push_back({Place(type), nullptr});
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    json& root;
    std::vector<Frame> open;  // the containers being filled, outermost first
    // One pointer serves every level: a nested object overwrites it, but the outer object's next
    // event is a key, which sets it again, or its end.
    json* slot = nullptr;     // the member the last key named
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape at `i`, or -1.
int EscapedUnit(std::string_view s, size_t i) {
    // The length test comes first, so `i` may lie at or past the end, as it can when the caller
    // looks for a second half.
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = HexValue(s[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// Each escape of an unpaired surrogate inside a string becomes "\ufffd", of the same length, so
// byte positions in later messages still hold. Nothing when there is none.
std::optional<std::string> MendLoneSurrogates(std::string_view text) {
    std::optional<std::string> out;
    size_t count = 0;
    std::string first;
    size_t firstAt = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (!inString) {
            inString = c == '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            ++i;
            continue;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        int unit = EscapedUnit(text, i);
        if (unit < 0) {
            i += 2;  // any other escape; a broken one is the parser's to report
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            int next = EscapedUnit(text, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 12;
                continue;
            }
        } else if (unit < 0xDC00 || unit > 0xDFFF) {
            i += 6;
            continue;
        }
        // The text is copied at the first hit only. Scanning goes on in the original, and equal
        // lengths keep `i` valid in both.
        if (!out) out = std::string(text);
        if (count++ == 0) {
            first = std::string(text.substr(i, 6));
            firstAt = i;
        }
        out->replace(i, 6, "\\ufffd");
        i += 6;
    }
    if (count)
        Debug::LogWarning("JSON text: unpaired surrogate " + first + " at byte " + std::to_string(firstAt) +
                          " read as U+FFFD" + (count > 1 ? " (" + std::to_string(count) + " in all)" : std::string()));
    return out;
}
}  // namespace

json Parse(std::string_view text) {
    json root;
    Builder builder(root);
    // This has to come before parsing, since nlohmann rejects an unpaired surrogate escape as a
    // parse error.
    std::optional<std::string> mended = MendLoneSurrogates(text);
    if (mended)
        json::sax_parse(*mended, &builder);
    else
        json::sax_parse(text, &builder);
    return root;
}

void Fail(const json& value, std::string_view type, const std::string& path) {
    std::string shown = JsonText::Excerpt(value, 80);
    // The excerpt may run past 80, so 77 characters plus the dots bring it back to 80; a value of
    // exactly 80 is shown whole.
    if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
    throw Error("Error converting value " + shown + " to type '" + std::string(type) + "'. Path '" + path + "'.");
}

std::string Member(const std::string& path, std::string_view name) {
    // An empty path stands for the root, so "b" there gives "b" without a leading dot.
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

int64_t Int64(const json& v, const std::string& path) {
    // The unsigned case goes first because is_number_integer is true for it too.
    // 9223372036854775808 fits uint64_t but fails here instead of turning negative.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(v, "Int64", path);
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    Fail(v, "Int64", path);
}

int32_t Int32(const json& v, const std::string& path) {
    // Accepts signed and unsigned storage but no floating-point value, so 3.0 fails as well.
    if (!v.is_number_integer()) Fail(v, "Int32", path);
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // Compared before the cast, which would otherwise wrap: 2147483647 passes, 2147483648
        // fails.
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(v, "Int32", path);
        return static_cast<int32_t>(u);
    }
    int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) Fail(v, "Int32", path);
    return static_cast<int32_t>(i);
}

double Double(const json& v, const std::string& path) {
    // Integers are accepted and converted, so 3 reads as 3.0.
    if (v.is_number()) return v.get<double>();
    // The three texts JsonText writes for non-finite numbers. The match is exact: "nan" and "1.5"
    // both fail.
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Fail(v, "Double", path);
}

bool Bool(const json& v, const std::string& path) {
    // No conversion from other kinds: 0, 1 and "true" fail.
    if (!v.is_boolean()) Fail(v, "Boolean", path);
    return v.get<bool>();
}

std::string LenientText(const json& v, const std::string& path) {
    if (v.is_string()) return v.get<std::string>();
    // Uses the save file's own spelling, so 600.0 becomes "600.0" and true becomes "true". Null,
    // arrays and objects still fail.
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
