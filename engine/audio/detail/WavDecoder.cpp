#include "engine/audio/detail/WavDecoder.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/detail/MixerDevice.h"

namespace detail::WavDecoder {
bool IsWav(SDL_RWops* rw) {
    char head[12];
    Sint64 at = SDL_RWtell(rw);
    size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWseek(rw, at, RW_SEEK_SET);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool Decode(SDL_RWops* rw, std::vector<uint8_t>& out, std::string* error) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 0, &wav, &buf, &len)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    auto fmt = MixerDevice::GetFormat();
    if (wav.format == fmt.format && wav.channels == fmt.channels && wav.freq == fmt.frequency) {
        out.assign(buf, buf + len);
        SDL_FreeWAV(buf);
        return true;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, fmt.format, static_cast<Uint8>(fmt.channels),
                          fmt.frequency) < 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeWAV(buf);
        return false;
    }
    // Whole frames only, as the mixer cuts them; the converter works in place in a buffer big
    // enough for its widest step.
    Uint32 frame = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    cvt.len = static_cast<int>(len - len % frame);
    if (cvt.len == 0) {  // no whole frame: an empty clip (the converter refuses an empty buffer)
        SDL_FreeWAV(buf);
        out.clear();
        return true;
    }
    out.assign(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult), 0);
    std::memcpy(out.data(), buf, static_cast<size_t>(cvt.len));
    SDL_FreeWAV(buf);
    cvt.buf = out.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = SDL_GetError();
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(cvt.len_cvt));
    out.shrink_to_fit();
    return true;
}
}  // namespace detail::WavDecoder
