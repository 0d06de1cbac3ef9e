/*
 * Turns a request for a vibrator into one object behind the Vibrator interface. CreateDefault
 * tries SDL's haptic devices in index order and wraps the first that can rumble; when none will
 * do, the caller gets one that only logs, so there is a vibrator to call either way.
 */
#include "game/toolkit/audio/Vibrator.h"

#include <SDL.h>

#include "engine/core/Debug.h"

namespace {
class CountingVibrator final : public Vibrator {
public:
    const char* Name() const override { return "none (counted)"; }
    bool Vibrate(int64_t milliseconds, std::string*) override {
        Debug::Log("Vibration: " + std::to_string(milliseconds) + " ms (no vibrator on this device)");
        return true;
    }
};

class HapticVibrator final : public Vibrator {
public:
    explicit HapticVibrator(SDL_Haptic* h) : haptic(h) {}
    // The handle opened in CreateDefault belongs to this object from construction on and is closed
    // exactly once, here.
    ~HapticVibrator() override { SDL_HapticClose(haptic); }
    const char* Name() const override { return "SDL haptic rumble"; }
    bool Vibrate(int64_t milliseconds, std::string* error) override {
        if (SDL_HapticRumblePlay(haptic, 1.0f, static_cast<Uint32>(milliseconds)) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        return true;
    }

private:
    SDL_Haptic* haptic;
};
}  // namespace

std::unique_ptr<Vibrator> Vibrator::CreateCounting() { return std::make_unique<CountingVibrator>(); }

std::unique_ptr<Vibrator> Vibrator::CreateDefault() {
    // When haptics cannot be initialised the search is skipped and the counting one is returned.
    if (SDL_WasInit(SDL_INIT_HAPTIC) || SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics(); ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                Debug::Log(std::string("Vibration: rumble on ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
                return std::make_unique<HapticVibrator>(h);
            }
            // Opened but unable to rumble: close it before trying the next index, or its handle
            // would leak.
            SDL_HapticClose(h);
        }
    }
    return CreateCounting();
}
