/*
 * Collects callbacks under a lock and runs them in swapped-out batches until none are left.
 */
#include "engine/services/MainThreadDispatcher.h"

void MainThreadDispatcher::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard g(lock);
    queue.push_back(std::move(fn));
}

int MainThreadDispatcher::Drain() {
    int ran = 0;
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard g(lock);
            if (queue.empty()) return ran;
            batch.swap(queue);
        }
        for (auto& fn : batch) {
            fn();
            ++ran;
        }
    }
}

size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard g(lock);
    return queue.size();
}

void MainThreadDispatcher::Clear() {
    // Declared before the guard so that it is destroyed after the unlock: destroying a callback
    // may run code that posts again.
    std::vector<std::function<void()>> dropped;
    std::lock_guard g(lock);
    dropped.swap(queue);
}
