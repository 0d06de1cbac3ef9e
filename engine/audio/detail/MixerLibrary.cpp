/*
 * Fills one table of SDL2_mixer functions on the first Get and hands out a pointer to it from then
 * on. The web build fills it from linked symbols, other builds from a shared library opened at run
 * time. The attempt is made once, so a failed open is not retried.
 */
#include "engine/audio/detail/MixerLibrary.h"

#include <mutex>

#ifndef __EMSCRIPTEN__
#include "engine/core/LazyLibrary.h"
#endif

namespace detail::MixerLibrary {
namespace {
std::once_flag opened;
Functions functions{};
bool found = false;

#ifdef __EMSCRIPTEN__
// The web build links SDL2_mixer statically: there is nothing to open.
void Open() {
    // Filled by position: the order must match the fields of Functions.
    functions = {&Mix_Init,      &Mix_OpenAudioDevice, &Mix_CloseAudio,  &Mix_AllocateChannels, &Mix_LoadWAV_RW,
                 &Mix_QuickLoad_RAW, &Mix_FreeChunk, &Mix_PlayChannel, &Mix_HaltChannel,     &Mix_Playing,
                 &Mix_Pause,     &Mix_Resume,          &Mix_Volume};
    found = true;
}
#else
LazyLibrary library("libSDL2_mixer-2.0.so.0", "Audio: SDL2_mixer", "there will be no sound");

void Open() {
    using L = LazyLibrary;
    // Filled aside, so `functions` stays empty unless the open succeeds.
    Functions f{};
    found = library.Open({L::Fn("Mix_Init", f.Init), L::Fn("Mix_OpenAudioDevice", f.OpenAudioDevice),
                          L::Fn("Mix_CloseAudio", f.CloseAudio), L::Fn("Mix_AllocateChannels", f.AllocateChannels),
                          L::Fn("Mix_LoadWAV_RW", f.LoadWAV_RW), L::Fn("Mix_QuickLoad_RAW", f.QuickLoad_RAW),
                          L::Fn("Mix_FreeChunk", f.FreeChunk), L::Fn("Mix_PlayChannel", f.PlayChannel),
                          L::Fn("Mix_HaltChannel", f.HaltChannel), L::Fn("Mix_Playing", f.Playing),
                          L::Fn("Mix_Pause", f.Pause), L::Fn("Mix_Resume", f.Resume), L::Fn("Mix_Volume", f.Volume)});
    if (found) functions = f;  // the library stays open for the run
}
#endif
}  // namespace

const Functions* Get() {
    std::call_once(opened, Open);
    // Read without a lock: `found` is written only inside call_once, which has finished by now.
    return found ? &functions : nullptr;
}

void UseFileForTests(const char* file) {
#ifndef __EMSCRIPTEN__
    library.SetFileName(file);
#else
    (void)file;
#endif
}
}  // namespace detail::MixerLibrary
