#pragma once
// Runs work handed over from other threads on the main thread, one callback per frame, first in
// first out. Pending work belongs to the active scene: a scene change drops it.
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class MainThreadManager : public ComponentT<MainThreadManager> {
public:
    static inline MainThreadManager* Instance = nullptr;

    MainThreadManager() = default;
    MainThreadManager(const MainThreadManager& o) : ComponentT(o) {}  // a copy starts with an empty queue

    // Any thread.
    void ExecuteInUpdate(std::function<void()> action);
    size_t PendingCount() const;  // any thread; a snapshot

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Guards `actions` only; never held while a callback runs.
    mutable std::mutex actionsLock;
    std::deque<std::function<void()>> actions;
    bool subscribed = false;
};
