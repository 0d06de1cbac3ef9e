#pragma once
// A clip's samples at the mixer's format, in SDL's allocator: SDL's WAV loader hands its buffer
// over, the converter grows and shrinks it in place, and nothing is zero-filled or copied twice.
#include <cstddef>
#include <cstdint>

namespace detail {
class SampleBytes {
public:
    SampleBytes() = default;
    SampleBytes(uint8_t* bytes, size_t count) : ptr(bytes), count(count) {}  // takes SDL_malloc'd bytes
    SampleBytes(SampleBytes&& o) noexcept : ptr(o.ptr), count(o.count) { o.ptr = nullptr, o.count = 0; }
    SampleBytes& operator=(SampleBytes&& o) noexcept;
    ~SampleBytes();

    uint8_t* data() const { return ptr; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }

private:
    uint8_t* ptr = nullptr;
    size_t count = 0;
};
}  // namespace detail
