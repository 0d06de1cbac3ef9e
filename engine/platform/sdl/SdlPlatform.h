#pragma once
// SDL2 window with an OpenGL ES 3.0 context; headless uses SDL's offscreen driver (EGL, Mesa
// llvmpipe here). Mouse and the first finger become the one pointer.
#include "engine/platform/Platform.h"

struct SDL_Window;
union SDL_Event;

class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override;
    bool Init(const PlatformOptions& options) override;
    void Shutdown() override;
    bool PumpEvents() override;
    void Present() override;
    bool windowShown() const override { return headless || !minimised; }
    void WaitForEvents(double seconds) override;
    bool HasGL() const override { return glContext != nullptr; }
    std::string name() const override { return headless ? "sdl-offscreen" : "sdl"; }

    // The pointer in drawable pixels, origin bottom-left, from window coordinates.
    static void WindowToScreen(int windowW, int windowH, int drawableW, int drawableH, float x, float y,
                               float& outX, float& outY);

private:
    void HandleEvent(const SDL_Event& e);
    void RefreshSize();
    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    bool headless = false;
    bool minimised = false;
    bool focused = true;
    long long activeFinger = -1;
    bool quit = false;
    bool sdlStarted = false;
};
