#pragma once
// Runs work handed over from SDK threads on the main thread: every frame, everything queued,
// including what the callbacks themselves queue during the pass.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

class MainThreadScriptRunner : public ComponentT<MainThreadScriptRunner> {
public:
    MainThreadScriptRunner() = default;
    MainThreadScriptRunner(const MainThreadScriptRunner& o) : ComponentT(o) {}  // a copy starts empty

    // Any thread. A callback may queue more without blocking.
    void Run(std::function<void()> action);
    size_t PendingCount() const;  // any thread; a snapshot

protected:
    void Update() override;

private:
    // Guards `mainThreadEvents` only; never held while a callback runs, so an append from another
    // thread during a pass is run in that pass or left for the next, never lost.
    mutable std::mutex eventsLock;
    std::vector<std::function<void()>> mainThreadEvents;
};
