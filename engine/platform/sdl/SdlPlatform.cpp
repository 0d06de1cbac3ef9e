/*
 * Connects SDL2 to the engine: it owns the window and the GL context and turns SDL's event queue
 * into engine input and state. Init starts the video subsystem, then the window, then the context,
 * and Shutdown undoes them in reverse. PumpEvents and WaitForEvents both hand events to
 * HandleEvent, which injects pointer input, tracks background state, resizes Screen and records a
 * quit request. Pointer conversion reads Screen's size, so RefreshSize has to run before events
 * are handled; Init does that first and later size events repeat it.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

SdlPlatform::~SdlPlatform() { Shutdown(); }

bool SdlPlatform::Init(const PlatformOptions& o) {
    headless = o.headless;
    // Headless: SDL's offscreen driver makes an EGL pbuffer context (llvmpipe on this machine).
    if (headless) {
        // Has to be set before SDL_InitSubSystem, which picks the driver. The last argument 1
        // overwrites an existing value, unlike the 0 used for LP_NUM_THREADS.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Headless runs are soaks and tests at 540x960: Mesa's software rasteriser draws on the
        // calling thread, which keeps memory flat over long runs (its worker threads' heaps grow
        // by ~10 MB a level). Left alone when the caller has chosen.
        setenv("LP_NUM_THREADS", "0", 0);
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as finger events
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("Platform: SDL video does not start: ") + SDL_GetError());
        return false;
    }
    // Set as soon as the subsystem runs, so Shutdown still releases it when the window cannot be
    // created below.
    sdlStarted = true;
    // GL attributes are read when the window and context are created, so setting them any later
    // has no effect.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer counts overlapping masks in the stencil buffer, using all eight bits.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why RefreshSize and WindowToScreen tell the two apart.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable && !headless) flags |= SDL_WINDOW_RESIZABLE;
    if (headless) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window) {
        Debug::LogError(std::string("Platform: no window: ") + SDL_GetError());
        return false;
    }
    glContext = SDL_GL_CreateContext(window);
    // A missing context does not fail Init: it still returns true, HasGL reports false, Present
    // does nothing and input keeps working.
    if (!glContext) {
        Debug::LogError(std::string("Platform: no OpenGL ES 3.0 context: ") + SDL_GetError() +
                        " (nothing will be drawn; screenshots fail)");
    } else {
        SDL_GL_MakeCurrent(window, glContext);
        SDL_GL_SetSwapInterval(0);  // FramePacer keeps the rate; vsync would double-wait
    }
    RefreshSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    return true;
}

// The context goes before the window it was made for. Handles and the flag are reset, so a second
// call, such as the destructor's after an explicit Shutdown, does nothing.
void SdlPlatform::Shutdown() {
    if (glContext) SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted = false;
}

// With a context the size is in drawable pixels, as glViewport needs; without one it falls back to
// window units. A 540x960 window on a 2x display gives 1080x1920.
void SdlPlatform::RefreshSize() {
    if (!window) return;
    int dw = 0, dh = 0;
    if (glContext) SDL_GL_GetDrawableSize(window, &dw, &dh);
    else SDL_GetWindowSize(window, &dw, &dh);
    Screen::SetSize(dw, dh);
}

// Scales to drawable pixels, then flips y. With a 540x960 window and a 1080x1920 drawable, (100,
// 200) becomes (200, 1920 - 400) = (200, 1520). A window size of zero uses scale 1 instead of
// dividing by it.
void SdlPlatform::WindowToScreen(int ww, int wh, int dw, int dh, float x, float y, float& ox, float& oy) {
    float sx = ww > 0 ? float(dw) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    ox = x * sx;
    oy = float(dh) - y * sy;
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    int ww = 0, wh = 0;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    auto toScreen = [&](float x, float y) {
        Vector2 p;
        WindowToScreen(ww, wh, Screen::width(), Screen::height(), x, y, p.x, p.y);
        return p;
    };
    // SDL numbers the middle button 2 and the right one 3, while Input gets 1 for right and 2 for
    // middle. Other buttons give -1 and are dropped.
    auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || button(e.button.button) < 0) break;
            Input::InjectPress(toScreen(float(e.button.x), float(e.button.y)), button(e.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || button(e.button.button) < 0) break;
            Input::InjectRelease(toScreen(float(e.button.x), float(e.button.y)), button(e.button.button));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectMove(toScreen(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            if (activeFinger >= 0) break;  // one pointer: later fingers are ignored
            activeFinger = e.tfinger.fingerId;
            // Finger coordinates are fractions of the window with y pointing down, so they are
            // flipped and scaled by the screen size: y = 0.25 on a 1920 high screen gives 1440.
            Input::InjectPress({e.tfinger.x * Screen::width(), (1 - e.tfinger.y) * Screen::height()});
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId != activeFinger) break;
            Input::InjectMove({e.tfinger.x * Screen::width(), (1 - e.tfinger.y) * Screen::height()});
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId != activeFinger) break;
            // Frees the pointer for the next finger that comes down. A finger ignored earlier
            // stays ignored until it lifts and touches again.
            activeFinger = -1;
            Input::InjectRelease({e.tfinger.x * Screen::width(), (1 - e.tfinger.y) * Screen::height()});
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            AppLifecycle::SetBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            AppLifecycle::SetBackground(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    RefreshSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    break;
                default:
                    break;
            }
            // Worked out from both flags after each window event, so a restored window without
            // focus still counts as background. A headless window is hidden by design and must not
            // pause the app.
            if (!headless) AppLifecycle::SetBackground(minimised || !focused);
            break;
        default:
            break;
    }
}

// Empties the whole queue. Nothing resets quit, so once it is set each later call returns false
// too.
bool SdlPlatform::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit;
}

void SdlPlatform::WaitForEvents(double seconds) {
    SDL_Event e;
    // Converts to whole milliseconds with a minimum of 1: 0.25 s waits up to 250 ms, 0.0004 s
    // waits 1 ms. It handles one event at most; the rest stay queued for PumpEvents.
    if (SDL_WaitEventTimeout(&e, std::max(1, int(seconds * 1000)))) HandleEvent(e);
}

void SdlPlatform::Present() {
    if (!window || !glContext) return;
    SDL_GL_SwapWindow(window);
    Screen::framePresented().Invoke();
}

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }
