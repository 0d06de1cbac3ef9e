#pragma once
// The seam between the engine and the machine: a window with a GL context, its events, its frame
// swap. Backends: sdl/ (a real window, or offscreen with EGL for headless runs) and null/ (no
// window, no GL: a fixed screen and injected input, for tests).
#include <memory>
#include <string>

struct PlatformOptions {
    int width = 540;          // window size in logical pixels (portrait by default)
    int height = 960;
    bool headless = false;    // offscreen: no visible window, GL through EGL when it can be had
    bool resizable = true;
    std::string title = "Flagtrail";
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool Init(const PlatformOptions& options) = 0;  // false: nothing usable (logged)
    virtual void Shutdown() = 0;
    // Turns pending OS events into Input, Screen and Application events; false once the user
    // closed the window.
    virtual bool PumpEvents() = 0;
    virtual void Present() = 0;  // shows the frame just drawn
    // False while the window is minimised or hidden: nothing drawn would be seen.
    virtual bool windowShown() const { return true; }
    // Blocks until an OS event arrives (and handles it, as PumpEvents does) or `seconds` pass.
    virtual void WaitForEvents(double seconds) { (void)seconds; }
    virtual bool HasGL() const = 0;
    virtual std::string name() const = 0;
};

std::unique_ptr<Platform> CreateSdlPlatform();
std::unique_ptr<Platform> CreateNullPlatform();
