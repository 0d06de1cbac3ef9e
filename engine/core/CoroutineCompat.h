#pragma once
// The coroutine library under one name: the web toolchain's C++ library still ships it as
// <experimental/coroutine>, in std::experimental.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
