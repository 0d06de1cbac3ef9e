#pragma once
// Holds the window loop to Application::targetFrameRate() and measures the real frame time.
#include <chrono>

class FramePacer {
public:
    // Sleeps until the next frame is due (the first one at once), then returns the seconds since
    // the previous call.
    double WaitForNextFrame();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point due = Clock::now();
    bool started = false;
};
