/*
 * Moves the shared time once per Advance and then has each attached thread catch up in turn,
 * holding threadsLock throughout so that none can attach or detach midway.
 */
#include "engine/services/ServiceClock.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Debug.h"
#include "engine/services/SdkThread.h"

ServiceClock::~ServiceClock() {
    std::lock_guard g(threadsLock);
    assert(threads.empty() && "SDK threads must stop before their clock");
}

void ServiceClock::Advance(double seconds) {
    std::lock_guard g(threadsLock);
    for (SdkThread* t : threads)
        if (t->IsCurrent()) {
            Debug::LogError("ServiceClock::Advance called from the SDK thread '" + t->name() + "'; ignored");
            return;
        }
    // Time and tick both move before the first CatchUp, so the threads judge their items against
    // the same moment. Advancing by 0 still adds a tick, which releases stepped work.
    now.store(now.load() + std::max(seconds, 0.0));
    ticks.fetch_add(1);
    for (SdkThread* t : threads) t->CatchUp();
}

void ServiceClock::Attach(SdkThread* t) {
    std::lock_guard g(threadsLock);
    threads.push_back(t);
}

void ServiceClock::Detach(SdkThread* t) {
    std::lock_guard g(threadsLock);
    std::erase(threads, t);
}
