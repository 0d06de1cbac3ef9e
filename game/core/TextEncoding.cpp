/*
 * Converts strings between UTF-8, UTF-16 little-endian and Base64. The UTF-8 readers share
 * NextCodePoint, which turns malformed input into U+FFFD, and AppendUtf8 writes code points back
 * out, so damaged text is converted rather than refused. Base64 goes through mbedtls and is strict
 * instead: bad input gives no result. No state is kept between calls.
 */
#include "game/core/TextEncoding.h"

#include <mbedtls/base64.h>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at `i`; a broken sequence yields U+FFFD and consumes one byte.
char32_t NextCodePoint(std::span<const uint8_t> s, size_t& i) {
    // Callers must ensure i < s.size(); every path advances i, which is what ends their loops.
    uint8_t b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // A stray continuation byte has length 0. A sequence cut off by the end, such as E2 82, gives
    // two U+FFFD, one for each byte.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    char32_t cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        uint8_t c = s[i + k];
        if ((c & 0xC0) != 0x80) {
            // Stepping past the lead byte only keeps the next character: C3 41 becomes U+FFFD and
            // then "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is rejected as overlong; surrogates are rejected too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

// Does not check cp: callers pass only valid code points, with lone surrogates already replaced.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A view without a copy, so the text must outlive it. Unsigned bytes keep comparisons such as b <
// 0x80 right where char is signed.
std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

std::string TextEncoding::ToValidUtf8(std::string_view text) {
    auto bytes = Bytes(text);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // Copy runs of ASCII straight through: save files are nearly all ASCII.
        size_t run = i;
        while (run < bytes.size() && bytes[run] < 0x80) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i < bytes.size()) AppendUtf8(out, NextCodePoint(bytes, i));
    }
    return out;
}

std::string TextEncoding::DecodeUtf8(std::span<const uint8_t> bytes) {
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return ToValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip));
}

std::vector<uint8_t> TextEncoding::Utf8ToUtf16LE(std::string_view text) {
    auto s = Bytes(text);
    std::vector<uint8_t> out;
    // Enough for any input: a single byte, valid or broken, yields one two-byte unit, and longer
    // sequences need no more per byte.
    out.reserve(text.size() * 2);
    auto put = [&](char16_t u) {
        out.push_back(uint8_t(u & 0xFF));
        out.push_back(uint8_t(u >> 8));
    };
    for (size_t i = 0; i < s.size();) {
        char32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give D83D and the low ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            put(char16_t(0xD800 + (cp >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
    }
    return out;
}

std::string TextEncoding::Utf16LEToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    size_t n = bytes.size() / 2;
    auto unit = [&](size_t k) { return char16_t(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    for (size_t k = 0; k < n; ++k) {
        char16_t u = unit(k);
        // The k + 1 < n test must come before unit(k + 1), which would otherwise read past the
        // end.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    // An odd last byte is half a unit, so it becomes one U+FFFD.
    if (bytes.size() % 2) AppendUtf8(out, kReplacement);
    return out;
}

std::string TextEncoding::ToBase64(std::span<const uint8_t> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // room for the terminating NUL it writes
    size_t n = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &n, bytes.data(), bytes.size()) != 0)
        n = 0;
    out.resize(n);
    return out;
}

std::optional<std::vector<uint8_t>> TextEncoding::FromBase64(std::string_view text) {
    // Checked before decoding because mbedtls tolerates line breaks, which are refused here. "="
    // may stand only in the last two places, and "AA=A" fails. Empty text gives an empty vector,
    // not nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                  (c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '='));
        if (!ok) return std::nullopt;
    }
    // An upper bound; padding makes the result shorter, so "QQ==" reserves 3 bytes and n trims it
    // to 1.
    std::vector<uint8_t> out(text.size() / 4 * 3);
    size_t n = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &n, reinterpret_cast<const unsigned char*>(text.data()),
                              text.size()) != 0)
        return std::nullopt;
    out.resize(n);
    return out;
}
