#pragma once
// The shell around the world: platform, clock, render, swap; drive mode on stdin.
#include <memory>
#include <thread>

#include "app/AppOptions.h"

class FramePacer;
class Platform;
class World;

// Init once, then Frame until it returns false (a browser calls it once a frame), then Shutdown.
class AppShell {
public:
    explicit AppShell(const AppOptions& options);
    ~AppShell();
    bool Init();         // false: nothing to run (the code is kept for Shutdown)
    bool Frame();        // one frame of the window loop; false once it should end
    int RunBlocking();   // autoplay, drive mode, or the window loop until it ends
    int Shutdown();      // the process exit code
    World* GetWorld() const { return world.get(); }
    int frameCount() const { return frame; }

private:
    AppOptions o;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<World> world;
    std::unique_ptr<FramePacer> pacer;
    std::thread libraries;  // opens the libraries the scene needs soon while start-up goes on
    bool canRender = false;
    int frame = 0;
    int code = 0;
};

int RunApp(const AppOptions& options);
