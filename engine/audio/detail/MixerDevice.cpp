#include "engine/audio/detail/MixerDevice.h"

#include <SDL.h>

#include <mutex>
#include <shared_mutex>
#include <string>

#include "engine/audio/detail/MixerLibrary.h"
#include "engine/audio/detail/WavDecoder.h"
#include "engine/core/Debug.h"

namespace detail::MixerDevice {
namespace {
// Only once the mixer is open: the library is there then.
const MixerLibrary::Functions& Mix() { return *MixerLibrary::Get(); }

// Fixed format: SDL converts for the device, so decoded chunks stay valid if we reopen.
constexpr int kFrequency = 44100;
constexpr uint16_t kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;

bool open = false;
bool real = false;
bool initedSubsystem = false;

bool InitAudioSubsystem(bool wantReal) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    std::unique_lock decoders(WavDecoder::SdlAudioState());  // hints and converters they read
    // Override: an SDL_AUDIODRIVER variable in the environment must not pick a real device here.
    if (!wantReal) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!wantReal) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        Debug::LogWarning(std::string("Audio: SDL audio init failed: ") + SDL_GetError());
        return false;
    }
    initedSubsystem = true;
    return true;
}
}  // namespace

int DeviceFormat::BytesPerFrame() const { return static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels; }

bool Open(bool wantReal) {
    if (open && (real || !wantReal)) return true;
    if (open) Close();  // dummy open, real wanted: reopen on a real driver with the same format
    if (!MixerLibrary::Get()) return false;  // it said why, once
    if (!InitAudioSubsystem(wantReal)) return false;
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudioDevice(kFrequency, kFormat, kChannels, kChunkFrames, nullptr, 0) != 0) {
        Debug::LogWarning(std::string("Audio: cannot open the mixer: ") + Mix_GetError());
        std::unique_lock decoders(WavDecoder::SdlAudioState());
        if (initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedSubsystem = false;
        return false;
    }
    open = true;
    real = wantReal;
    return true;
}

bool IsOpen() { return open; }
bool IsReal() { return open && real; }

DeviceFormat GetFormat() { return {kFrequency, kFormat, kChannels}; }

void Close() {
    if (!open) return;
    Mix().HaltChannel(-1);
    Mix().CloseAudio();
    std::unique_lock decoders(WavDecoder::SdlAudioState());
    if (initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem = false;
    open = false;
    real = false;
}
}  // namespace detail::MixerDevice
