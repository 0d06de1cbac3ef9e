/*
 * Drives a component's hooks and ties its routines to the current World. RefreshState compares the
 * wanted state with flags for the hooks already run and calls those that are due; SetEnabled
 * relies on it. Invoke is built on StartCoroutine, so both need a world and an active object that
 * is not a template.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// The owner and lifecycle flags keep their initial values, so a copy of an awake component still
// gets its own Awake and Start.
Component::Component(const Component& other) : Object(), enabledSelf(other.enabledSelf) { name = other.name; }

Component::~Component() = default;

Transform* Component::transform() const { return gameObject ? gameObject->transform : nullptr; }

bool Component::IsActiveAndEnabled() const {
    return enabledSelf && !destroyed && gameObject && gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    enabledSelf = value;
    RefreshState();
}

void Component::RefreshState() {
    if (!gameObject || destroyed || gameObject->IsTemplate()) return;
    // A hook may destroy this component. The handle detects that the object is gone, and
    // `destroyed` that it is marked but still there, so both are checked before members are used
    // again.
    Handle<Component> self(this);
    if (gameObject->activeInHierarchy() && !awoken) {
        // Set before the call, so a hook that re-enters through SetEnabled does not run Awake
        // twice. Awake depends on the object alone: a disabled component gets it too.
        awoken = true;
        Awake();
        if (!self || destroyed) return;
    }
    // Worked out after Awake, which may have disabled the component; OnEnable is then skipped.
    bool want = IsActiveAndEnabled();
    if (want && !enableCalled) {
        enableCalled = true;
        OnEnable();
        if (!self || destroyed) return;
        if (!started && !pendingStart) {
            if (auto* w = World::Current()) w->QueueStart(this);
        }
    } else if (!want && enableCalled) {
        enableCalled = false;
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Routine routine) {
    auto* w = World::Current();
    if (!w || !gameObject || gameObject->IsTemplate()) {
        Debug::LogWarning("StartCoroutine: no world for " + (gameObject ? gameObject->name : name));
        return {};
    }
    if (!gameObject->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + gameObject->name +
                          "' is inactive!");
        return {};
    }
    return w->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& c) {
    if (auto* w = World::Current()) w->StopRoutine(c.id);
}

void Component::StopAllCoroutines() {
    if (auto* w = World::Current()) w->StopRoutinesOf(this);
}

namespace {
// `fn` is taken by value so the coroutine frame owns it during the wait, after Invoke has
// returned.
Routine InvokeAfter(std::function<void()> fn, float seconds) {
    co_await WaitForSeconds(seconds);
    fn();
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float seconds) {
    auto c = StartCoroutine(InvokeAfter(std::move(fn), seconds));
    if (c) {
        auto* w = World::Current();
        // Marks the new entry by its id, which is how CancelInvoke and IsInvoking tell timed calls
        // from other coroutines.
        for (auto& e : w->routines)
            if (e.id == c.id) e.isInvoke = true;
    }
}

void Component::CancelInvoke() {
    auto* w = World::Current();
    if (!w) return;
    // Entries are flagged, not erased, so IsInvoking has to test `stopped` as well.
    for (auto& e : w->routines)
        if (e.isInvoke && e.host.Get() == this) e.state->stopped = true;
}

bool Component::IsInvoking() const {
    auto* w = World::Current();
    if (!w) return false;
    for (auto& e : w->routines)
        if (e.isInvoke && e.host.Get() == this && !e.state->stopped && !e.state->done) return true;
    return false;
}
