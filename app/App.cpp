#include "app/App.h"

#include <algorithm>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/AppGame.h"
#include "app/AppScenes.h"
#include "app/DriveSession.h"
#include "app/QuitSignals.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#ifndef __EMSCRIPTEN__
#include "engine/render/detail/ImageLibrary.h"
#include "engine/ui/detail/TtfLibrary.h"
#endif
#include "engine/services/Services.h"

namespace {
// Blocks this large get mappings of their own, handed back whole when freed (see Init).
constexpr int LARGE_BLOCK = 1 << 20;
constexpr double HIDDEN_TICK = 0.25;  // seconds between world steps while the window is hidden

void SaveShot(const std::string& path) {
    CapturedFrame f = Renderer::CaptureFrame();
    if (f.empty() || !f.SavePNG(path)) Debug::LogError("Could not save the screenshot " + path);
    else Debug::Log("Screenshot saved to " + path);
}
}  // namespace

AppShell::AppShell(const AppOptions& options) : o(options) {}

AppShell::~AppShell() {
    if (libraries.joinable()) libraries.join();
}

bool AppShell::Init() {
#if defined(__GLIBC__)
    // Pictures come and go in large buffers (each level's, the map's, the backgrounds'), decoded
    // on several threads. By default glibc raises its mmap threshold past every large block freed,
    // after which such blocks come from the heaps and fragment them: the peak over a world tour
    // kept rising. A fixed threshold keeps the large ones in their own mappings.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK);
#endif
    QuitSignals::Install();
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    Debug::SetLogFile(Application::persistentDataPath() + "/log.txt");
    // Drive answers own stdout; log lines go to stderr and the log file.
    if (o.seed) {
        Random::InitState(*o.seed);
        ParticleSystem::SeedAutoRandom(*o.seed);
    }
    Application::SetTargetFrameRate(60);

    platform = CreateSdlPlatform();
    PlatformOptions po;
    po.width = o.width;
    po.height = o.height;
    po.headless = o.headless;
    if (!platform->Init(po)) {
        if (!o.headless) {
            Debug::LogError("No window could be opened; try --headless");
            platform.reset();
            code = 1;
            return false;
        }
        Debug::LogError("Headless: no offscreen video; running without rendering");
        platform = CreateNullPlatform();
        platform->Init(po);
    }
    if (o.headless) Screen::SetSize(o.width, o.height);  // offscreen windows have no DPI scaling
    canRender = platform->HasGL() && Renderer::InitGL();
    if (canRender) Debug::Log("Renderer: " + Renderer::glRendererName() + " via " + platform->name());
    else Debug::LogError("Renderer: no GL; frames are built but not drawn, screenshots fail");
    if (!o.headless) AudioBackend::UseMixer();
#ifndef __EMSCRIPTEN__
    // Text and pictures are first needed while the scene is built: their libraries are opened
    // meanwhile (see LazyLibrary), not linked, so they are not loaded and bound before main().
    // Only now: while the GL driver loads, a second load would have to wait for it, or it for us.
    libraries = std::thread([] {
        ImageLibrary::Available();
        TtfLibrary::Available();
    });
#endif


    world = std::make_unique<World>(o.scene);
    AppGame::Register(o);
    AppScenes::RegisterBuiltIns();
    if (!AppScenes::Build(*world, o.scene)) {
        code = 2;
        return false;
    }
    pacer = std::make_unique<FramePacer>();
    return true;
}

int AppShell::RunBlocking() {
    if (o.autoplay > 0) return code = AppGame::RunAutoplay(*world, o, canRender);
    if (o.drive) {
        DriveSession session(*world, canRender);
        return code = session.RunStdin(std::cout);
    }
    while (Frame()) {
    }
    return code;
}

bool AppShell::Frame() {
    if (QuitSignals::Check() || !platform->PumpEvents()) return false;
    bool stepped = o.headless || o.stepped;
    if (!platform->windowShown() && !stepped) {
        // Minimised or hidden: nothing is drawn; the loop sleeps until an event, and
        // wakes a few times a second so the game clock's timers still come due.
        platform->WaitForEvents(HIDDEN_TICK);
        world->Step(std::min(pacer->WaitForNextFrame(), 0.25));
        return true;
    }
    double dt = pacer->WaitForNextFrame();
    if (stepped) dt = Time::STEP;
    world->Step(std::min(dt, 0.25));
    if (canRender) Renderer::Render();
    ++frame;
    bool last = o.frames > 0 && frame >= o.frames;
    if (last && !o.screenshot.empty()) SaveShot(o.screenshot);
    platform->Present();
    if (last) return false;
    if (o.headless && o.frames <= 0 && frame == 1) Debug::Log("Headless without --frames or --drive runs until killed");
    return true;
}

int AppShell::Shutdown() {
    if (libraries.joinable()) libraries.join();
    if (world) {
        Services::Shutdown();  // the SDK threads stop while the world they post to still exists
        world.reset();
    }
    if (!platform) return code;
    Renderer::ShutdownGL();
    platform->Shutdown();
    platform.reset();
    return QuitSignals::ExitCode(code);
}

int RunApp(const AppOptions& o) {
    AppShell shell(o);
    if (shell.Init()) shell.RunBlocking();
    return shell.Shutdown();
}
