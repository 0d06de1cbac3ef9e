/*
 * ExecuteInUpdate appends to a locked queue from any thread, and Update takes one entry from its
 * front each frame. Once Start has subscribed, a change of active scene empties the queue.
 */
#include "game/toolkit/MainThreadManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void MainThreadManager::Awake() { Instance = this; }

void MainThreadManager::OnDestroy() {
    // A newer component may have taken over Instance, and destroying an older one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

void MainThreadManager::Start() {
    if (subscribed) return;
    subscribed = true;
    // Owned by this component: the listener goes when it is destroyed.
    SceneManager::activeSceneChanged().AddListener(this, [this](const std::string&, const std::string&) {
        std::lock_guard lock(actionsLock);
        actions.clear();
    });
}

void MainThreadManager::ExecuteInUpdate(std::function<void()> action) {
    std::lock_guard lock(actionsLock);
    actions.push_back(std::move(action));
}

size_t MainThreadManager::PendingCount() const {
    std::lock_guard lock(actionsLock);
    return actions.size();
}

void MainThreadManager::Update() {
    std::function<void()> action;
    {
        std::lock_guard lock(actionsLock);
        if (actions.empty()) return;
        action = std::move(actions.front());
        actions.pop_front();
    }
    // Called after the lock is released, because a callback that queues more work would otherwise
    // lock the same non-recursive mutex twice.
    if (action) action();
}
