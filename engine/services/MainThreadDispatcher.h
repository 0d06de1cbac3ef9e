#pragma once
// The services' own way back to the main thread: continuations of their asynchronous tasks (and
// the events of an SDK told to raise them on the main thread) are posted here from any thread
// and run by ServiceContext::Tick, once a frame, on the main thread.
#include <functional>
#include <mutex>
#include <vector>

class MainThreadDispatcher {
public:
    // Any thread; a callback that runs may post more without blocking.
    void Post(std::function<void()> fn);
    // Main thread: runs everything queued, including what the callbacks post meanwhile, in order.
    // The lock is not held while a callback runs, so a post from another thread during the pass
    // runs in this pass or the next one, never twice and never not at all. Returns how many ran.
    int Drain();
    size_t PendingCount() const;
    void Clear();  // drops what is queued (shutting down)

private:
    mutable std::mutex lock;
    std::vector<std::function<void()>> queue;
};
