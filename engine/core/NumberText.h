#pragma once
// The shortest text that reads back as the same number, as std::to_chars writes it ("0.1",
// "1e+20", "100"). The web toolchain's C++ library has no floating-point to_chars: there the
// portable form is used, which writes the same characters.
#include <string>

std::string ShortestText(double d);
std::string ShortestText(float f);

namespace detail {
std::string ShortestTextPortable(double d, bool asFloat);
}
