#include "engine/audio/detail/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <mutex>
#include <string>

#include "engine/core/Debug.h"

namespace detail::MixerLibrary {
namespace {
const char* fileName = "libSDL2_mixer-2.0.so.0";
std::once_flag opened;
Functions functions{};
bool found = false;

#ifdef __EMSCRIPTEN__
// The web build links SDL2_mixer statically: there is nothing to open.
void Open() {
    functions = {&Mix_Init,      &Mix_OpenAudioDevice, &Mix_CloseAudio,  &Mix_AllocateChannels, &Mix_LoadWAV_RW,
                 &Mix_QuickLoad_RAW, &Mix_FreeChunk, &Mix_PlayChannel, &Mix_HaltChannel,     &Mix_Playing,
                 &Mix_Pause,     &Mix_Resume,          &Mix_Volume};
    found = true;
}
#else
template <class F>
void Find(void* lib, const char* name, F*& slot, std::string& missing) {
    slot = reinterpret_cast<F*>(dlsym(lib, name));
    if (!slot) missing += std::string(missing.empty() ? "" : ", ") + name;
}

void Open() {
    void* lib = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        Debug::LogWarning(std::string("Audio: SDL2_mixer (") + fileName + ") cannot be opened: " +
                          (why ? why : "not found") + "; there will be no sound");
        return;
    }
    std::string missing;
    Functions f{};
    Find(lib, "Mix_Init", f.Init, missing);
    Find(lib, "Mix_OpenAudioDevice", f.OpenAudioDevice, missing);
    Find(lib, "Mix_CloseAudio", f.CloseAudio, missing);
    Find(lib, "Mix_AllocateChannels", f.AllocateChannels, missing);
    Find(lib, "Mix_LoadWAV_RW", f.LoadWAV_RW, missing);
    Find(lib, "Mix_QuickLoad_RAW", f.QuickLoad_RAW, missing);
    Find(lib, "Mix_FreeChunk", f.FreeChunk, missing);
    Find(lib, "Mix_PlayChannel", f.PlayChannel, missing);
    Find(lib, "Mix_HaltChannel", f.HaltChannel, missing);
    Find(lib, "Mix_Playing", f.Playing, missing);
    Find(lib, "Mix_Pause", f.Pause, missing);
    Find(lib, "Mix_Resume", f.Resume, missing);
    Find(lib, "Mix_Volume", f.Volume, missing);
    if (!missing.empty()) {
        Debug::LogWarning(std::string("Audio: SDL2_mixer (") + fileName + ") lacks " + missing +
                          "; there will be no sound");
        dlclose(lib);
        return;
    }
    functions = f;  // the library stays open for the run
    found = true;
}
#endif
}  // namespace

const Functions* Get() {
    std::call_once(opened, Open);
    return found ? &functions : nullptr;
}

void UseFileForTests(const char* file) { fileName = file; }
}  // namespace detail::MixerLibrary
