#include "engine/platform/FramePacer.h"

#include <thread>

#include "engine/core/Application.h"

double FramePacer::WaitForNextFrame() {
    int fps = Application::targetFrameRate();
    auto now = Clock::now();
#ifdef __EMSCRIPTEN__
    fps = 0;  // the browser calls each frame at the display's rate: nothing to wait for
#endif
    if (!started) {
        // The first frame is due at once: nothing was shown before it that it must follow.
        started = true;
        due = now;
    } else if (fps > 0) {
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        due += period;
        if (due < now - period) due = now;  // fell far behind (a hitch): do not try to catch up
        if (due > now) std::this_thread::sleep_until(due);
        now = Clock::now();
    }
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    return dt;
}
