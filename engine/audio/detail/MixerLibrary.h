#pragma once
// SDL2_mixer, opened the first time the mixer is (windowed playback, or decoding a file that is
// not a WAV) instead of linked: it and what it drags in (fluidsynth, glib, jack, the codecs) cost
// every run's start, and headless runs never play through it. Thread-safe: the first caller opens
// it, later ones wait for that. Missing, it says so once and sound stays silent.
#include <SDL_mixer.h>

namespace detail::MixerLibrary {
struct Functions {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_Volume) Volume;
};

// The library's functions, every one found; null when it cannot be opened (one warning says why).
const Functions* Get();
// Another file to open instead, before the first Get (tests name one that does not exist).
void UseFileForTests(const char* file);
}  // namespace detail::MixerLibrary
