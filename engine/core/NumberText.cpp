/*
 * Turns a float or double into the shortest text that reads back as the same value. Both
 * ShortestText overloads use std::to_chars, or ShortestTextPortable where
 * FLAGTRAIL_PORTABLE_TO_CHARS is defined; that one finds the digits by trial and then picks
 * between plain and scientific form.
 */
#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#define FLAGTRAIL_PORTABLE_TO_CHARS 1
#endif

namespace detail {
std::string ShortestTextPortable(double d, bool asFloat) {
    if (std::isnan(d)) return std::signbit(d) ? "-nan" : "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    std::string sign = std::signbit(d) ? "-" : "";
    double a = std::fabs(d);
    if (a == 0) return sign + "0";
    // Fewest significant digits that read back: then the digits and the decimal exponent.
    char buf[64];
    // 9 significant digits always identify a float and 17 a double, so the loop ends with a match.
    int maxDigits = asFloat ? 9 : 17;
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
        // A float is compared as a float: 0.1f widened to double is not 0.1, yet "1e-01" already
        // reads back as 0.1f.
        bool same = asFloat ? std::strtof(buf, nullptr) == static_cast<float>(a) : std::strtod(buf, nullptr) == a;
        if (same) break;
    }
    std::string s = buf;
    size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') digits += s[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int n = static_cast<int>(digits.size());

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    sci += ebuf;

    std::string fixed;
    if (exp < 0) {
        // For 0.00012 the digits are "12" and exp is -4, giving three zeros after the point.
        fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    } else if (exp + 1 >= n) {
        // A whole number is written exactly, not as its shortest digits padded with zeros.
        std::snprintf(buf, sizeof buf, "%.0f", a);
        // Numbers beyond 63 digits are cut short in buf, but the scientific form has at most 23
        // characters and wins.
        fixed = buf;
    } else {
        // Digits "12345" with exp 2 become "123.45".
        fixed = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
    }
    // The shorter of the two forms, the plain one on a tie.
    return sign + (sci.size() < fixed.size() ? sci : fixed);
}
}  // namespace detail

std::string ShortestText(double d) {
#ifdef FLAGTRAIL_PORTABLE_TO_CHARS
    return detail::ShortestTextPortable(d, false);
#else
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    // to_chars writes no terminating zero, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
#endif
}

std::string ShortestText(float f) {
#ifdef FLAGTRAIL_PORTABLE_TO_CHARS
    return detail::ShortestTextPortable(f, true);
#else
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
#endif
}
