/*
 * Run appends under the lock, and Update walks the list by index, locking anew for each entry,
 * until it reaches the end and clears the list.
 */
#include "game/toolkit/MainThreadScriptRunner.h"

#include "engine/core/Debug.h"

void MainThreadScriptRunner::Run(std::function<void()> action) {
    std::lock_guard lock(eventsLock);
    mainThreadEvents.push_back(std::move(action));
}

size_t MainThreadScriptRunner::PendingCount() const {
    std::lock_guard lock(eventsLock);
    // During a pass this still counts entries that have already run.
    return mainThreadEvents.size();
}

void MainThreadScriptRunner::Update() {
    {
        std::lock_guard lock(eventsLock);
        if (mainThreadEvents.empty()) return;
    }
    Debug::Log("main thread event count > 0");
    for (size_t i = 0;; ++i) {
        std::function<void()> action;
        {
            std::lock_guard lock(eventsLock);
            if (i >= mainThreadEvents.size()) {
                // Checked and emptied under one hold: nothing appended in between is lost.
                mainThreadEvents.clear();
                return;
            }
            // Moved out by index, because a callback may append and make the vector reallocate,
            // which would invalidate a reference into it.
            action = std::move(mainThreadEvents[i]);
        }
        if (action) action();
    }
}
