#pragma once
// The clock the SDK stand-ins measure their delays on (load latency, initialisation delay, the
// rewarded countdown), and how their threads meet the main thread's frames.
//
// Time on this clock only moves when the main thread calls Advance, once a frame (ServiceContext::
// Tick does it with the frame's unscaled time), so a stepped run gives every latency the same
// frame, run after run. Each Advance wakes the SDK threads on the clock; a thread with stepped
// delivery (the default) is waited for until it has raised every callback that fell due, on its
// own thread, so when Advance returns those callbacks have all been raised and the game has queued
// what it wants to run on the main thread. Work posted now is raised at the next Advance at the
// earliest, never in the middle of a frame. A thread with free delivery is only woken: it races
// the main thread, as a real SDK does (the stress tests use it).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class SdkThread;

class ServiceClock {
public:
    ServiceClock() = default;
    ~ServiceClock();
    ServiceClock(const ServiceClock&) = delete;
    ServiceClock& operator=(const ServiceClock&) = delete;

    double Now() const { return now.load(); }          // seconds since the clock was made; any thread
    uint64_t Tick() const { return ticks.load(); }     // number of Advance calls so far
    // Main thread (never an SDK thread of this clock). `seconds` < 0 counts as 0.
    void Advance(double seconds);

private:
    friend class SdkThread;
    void Attach(SdkThread* t);
    void Detach(SdkThread* t);

    std::mutex threadsLock;
    std::vector<SdkThread*> threads;
    std::atomic<double> now{0};
    std::atomic<uint64_t> ticks{0};
};
