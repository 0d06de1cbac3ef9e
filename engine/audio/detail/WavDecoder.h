#pragma once
// WAV files decoded by SDL itself to the mixer's fixed format, the bytes SDL2_mixer's own WAV load
// gives, without a mixer device. SDL's loader and converter keep no shared state, so this runs on
// any thread.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_RWops;

namespace detail::WavDecoder {
// A RIFF/WAVE header, as the mixer tells a WAV; the stream is left where it was.
bool IsWav(SDL_RWops* rw);
// The whole stream's samples at the mixer's format into `out`; false with `error` set on failure.
// The stream stays open.
bool Decode(SDL_RWops* rw, std::vector<uint8_t>& out, std::string* error);
}  // namespace detail::WavDecoder
