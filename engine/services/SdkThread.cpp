/*
 * Runs posted callbacks on one worker thread, taken one at a time from a map sorted by due time
 * and id. PostAfter stamps each item with its due time and the clock's tick, Runnable judges both,
 * and Run takes the first item that passes. One lock guards the queue, the mode and the flags, and
 * is released while a callback runs; wake makes the worker look at the queue again, idle does the
 * same for CatchUp and WaitIdle.
 */
#include "engine/services/SdkThread.h"

#include <pthread.h>

#include "engine/core/Debug.h"
#include "engine/services/ServiceClock.h"

namespace {
// Stepped frames add up 1/60 s at a time: a delay of exactly 0.5 s must fall due on the 30th frame.
constexpr double DUE_EPSILON = 1e-6;
}  // namespace

SdkThread::SdkThread(std::string name, ServiceClock* clock, SdkDelivery delivery)
    : threadName(std::move(name)), clock(clock), mode(delivery) {
    worker = std::thread([this] { Run(); });
#ifndef __EMSCRIPTEN__
    // Linux takes at most 15 characters plus the terminator and refuses a longer name, hence the
    // cut.
    pthread_setname_np(worker.native_handle(), threadName.substr(0, 15).c_str());
#endif
    if (clock) clock->Attach(this);
}

SdkThread::~SdkThread() {
    if (clock) clock->Detach(this);
    {
        std::lock_guard g(lock);
        stopping = true;
    }
    wake.notify_all();
    idle.notify_all();
    if (worker.joinable()) {
        if (IsCurrent()) {
            Debug::LogError("SdkThread '" + threadName + "' destroyed from its own thread; detached");
            worker.detach();
        } else {
            // Run checks stopping only between callbacks, so this waits for the one in progress.
            worker.join();
        }
    }
    // Swapped out so that captures are destroyed after the lock is released: one whose destructor
    // calls Cancel or PendingCount would deadlock under it.
    std::map<Key, Item> dropped;
    {
        std::lock_guard g(lock);
        dropped.swap(queue);
    }
}

uint64_t SdkThread::PostAfter(double seconds, std::function<void()> fn) {
    uint64_t id;
    {
        std::lock_guard g(lock);
        id = ++lastId;
        double due = clock ? clock->Now() + std::max(seconds, 0.0) : 0.0;
        uint64_t tick = clock ? clock->Tick() : 0;
        queue.emplace(Key{due, id}, Item{tick, std::move(fn)});
    }
    wake.notify_all();
    return id;
}

bool SdkThread::Cancel(uint64_t id) {
    std::lock_guard g(lock);
    for (auto it = queue.begin(); it != queue.end(); ++it)
        if (it->first.second == id) {
            queue.erase(it);
            return true;
        }
    return false;
}

void SdkThread::SetDelivery(SdkDelivery d) {
    {
        std::lock_guard g(lock);
        mode = d;
    }
    wake.notify_all();
}

SdkDelivery SdkThread::delivery() const {
    std::lock_guard g(lock);
    return mode;
}

size_t SdkThread::PendingCount() const {
    std::lock_guard g(lock);
    return queue.size();
}

bool SdkThread::Runnable(const Key& key, const Item& item) const {
    if (!clock) return true;
    if (key.first > clock->Now() + DUE_EPSILON) return false;
    // A stepped item posted at tick 5 waits for tick 6, even with no delay.
    return mode == SdkDelivery::Free || item.postTick < clock->Tick();
}

std::map<SdkThread::Key, SdkThread::Item>::iterator SdkThread::FirstRunnable() {
    double now = clock ? clock->Now() : 0.0;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (clock && it->first.first > now + DUE_EPSILON) break;  // sorted by due time
        if (Runnable(it->first, it->second)) return it;
    }
    return queue.end();
}

void SdkThread::Run() {
    std::unique_lock g(lock);
    while (!stopping) {
        auto it = FirstRunnable();
        if (it == queue.end()) {
            idle.notify_all();
            wake.wait(g);
            continue;
        }
        std::function<void()> fn = std::move(it->second.fn);
        queue.erase(it);
        // The item has left the queue but still counts as work; without this CatchUp could return
        // in the middle of the callback.
        running = true;
        g.unlock();
        fn();  // callbacks must not throw: SDK events are raised from here
        // Destroys the captures off the lock, and before waiters can see the thread as idle.
        fn = nullptr;
        g.lock();
        running = false;
    }
    idle.notify_all();
}

void SdkThread::CatchUp() {
    if (IsCurrent()) return;
    std::unique_lock g(lock);
    // Sent with the lock held, so it cannot fall between the worker's look at the queue and its
    // wait.
    wake.notify_all();
    if (mode == SdkDelivery::Free) return;
    idle.wait(g, [this] { return stopping || (!running && FirstRunnable() == queue.end()); });
}

void SdkThread::WaitIdle() {
    if (IsCurrent()) return;
    std::unique_lock g(lock);
    wake.notify_all();
    idle.wait(g, [this] { return stopping || (!running && FirstRunnable() == queue.end()); });
}
