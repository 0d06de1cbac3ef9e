/*
 * Runs the world's top-level tweens once a frame and handles their creation, nesting, completion
 * and death. Update gives each one its time through Advance, which spends the delay, moves the
 * record with Goto and lets AfterStep act on requests its callbacks made. Killing only sets flags;
 * Sweep, at the end of Update, drops dead and nested records from the active list and returns dead
 * ones to the pool. Pointers held during a pass therefore stay valid whatever callbacks do.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

using detail::TweenCore;
using detail::TweenKind;

namespace {
// Shared by all worlds, so a handle from an earlier world does not match a record in a later one
// just because the slot is equal. 0 is reserved for the empty handle.
uint32_t nextTweenId = 1;
// Handles look the manager up on every call; remember the last world's.
World* cachedWorld = nullptr;
TweenManager* cachedManager = nullptr;

// Marks nested tweens too, so their handles go dead with the sequence. Their own onKill callbacks
// are not called.
void MarkKilled(TweenCore& t) {
    t.killed = true;
    for (auto& it : t.items)
        if (it.tween) MarkKilled(*it.tween);
}
}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Without this, a new world allocated at the same address would match the cache and get a
    // destroyed manager.
    if (cachedManager == this) {
        cachedManager = nullptr;
        cachedWorld = nullptr;
    }
}

TweenManager* TweenManager::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (w == cachedWorld && cachedManager) return cachedManager;
    cachedManager = &w->Module<TweenManager>();
    cachedWorld = w;
    return cachedManager;
}

TweenManager* TweenManager::FindCurrent() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (w == cachedWorld && cachedManager) return cachedManager;
    // A missing manager is not cached, so the next call looks again and finds one made in the
    // meantime.
    TweenManager* m = w->FindModule<TweenManager>();
    if (m) {
        cachedManager = m;
        cachedWorld = w;
    }
    return m;
}

TweenCore* TweenManager::Create(TweenKind kind) {
    uint32_t s;
    if (!freeSlots.empty()) {
        s = freeSlots.back();
        freeSlots.pop_back();
    } else {
        s = static_cast<uint32_t>(records.size());
        records.push_back(std::make_unique<TweenCore>());
        records.back()->slot = s;
    }
    TweenCore* t = records[s].get();
    // A reused record gets a new id, which is what makes old handles to the same slot fail in
    // Resolve.
    t->id = nextTweenId++;
    if (nextTweenId == 0) nextTweenId = 1;
    t->kind = kind;
    if (kind == TweenKind::Sequence) t->ease = Ease::Linear;
    active.push_back(t);
    return t;
}

TweenCore* TweenManager::Resolve(uint32_t slot, uint32_t id) const {
    if (id == 0 || slot >= records.size()) return nullptr;
    TweenCore* t = records[slot].get();
    return t->id == id && !t->killed ? t : nullptr;
}

void TweenManager::Update() {
    double dtScaled, dtUnscaled;
    // Clock differences are exact only if the last update was one frame ago. On the first run or
    // after skipped frames, a single frame's delta is used, so tweens do not leap over the gap.
    if (lastFrame == Time::frameCount - 1) {
        // Differences of the double clocks: no float rounding builds up over long tweens.
        dtScaled = Time::timeAsDouble - lastScaled;
        dtUnscaled = Time::unscaledTimeAsDouble - lastUnscaled;
    } else {
        dtScaled = Time::deltaTime;
        dtUnscaled = Time::unscaledDeltaTime;
    }
    lastFrame = Time::frameCount;
    lastScaled = Time::timeAsDouble;
    lastUnscaled = Time::unscaledTimeAsDouble;

    updating = true;
    // Tweens made by callbacks during this pass are appended and wait for the next frame.
    const size_t n = active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = active[i];
        // Completed tweens kept with SetAutoKill(false) stay in the list but are passed over until
        // Restart.
        if (t->killed || t->nested || t->paused || t->complete) continue;
        if (!t->TargetAlive()) {
            KillNow(*t, true);
            continue;
        }
        Advance(*t, t->unscaled ? dtUnscaled : dtScaled);
    }
    updating = false;
    // Sweeping waits for the loop to finish, because it rebuilds the list that the loop is
    // indexing.
    if (needsSweep) Sweep();
}

void TweenManager::Advance(TweenCore& t, double dt) {
    if (!t.delayDone) {
        t.elapsedDelay += dt;
        // The tolerance keeps rounding in the summed frame times from costing an extra frame. With
        // a 0.5 s delay, 0.49 s waited and a 0.02 s step, the delay ends and 0.01 s goes to the
        // tween.
        if (t.elapsedDelay + detail::TWEEN_EPSILON < t.delay) return;
        dt = std::max(0.0, t.elapsedDelay - t.delay);  // what is left of the frame counts
        t.delayDone = true;
    } else if (t.started && dt <= 0) {
        // At time scale 0 a started tween on the scaled clock takes no step.
        return;
    }
    // While busy is set, Complete and Kill(true) from the tween's own callbacks are only recorded,
    // so Goto is not entered again from inside itself.
    t.busy = true;
    t.Goto(t.elapsed + dt, detail::GotoMode::Forward);
    t.busy = false;
    AfterStep(t);
}

void TweenManager::RunToEnd(TweenCore& t) {
    if (!t.TargetAlive()) {
        KillNow(t, true);
        return;
    }
    t.delayDone = true;
    // An endless tween has no end to jump to, so it gets one: with 3 loops done, loops becomes 4
    // and the current loop is the last.
    if (t.loops < 0) t.loops = t.completedLoops + 1;
    t.busy = true;
    t.Goto(t.Full(), detail::GotoMode::Forward);
    t.busy = false;
}

void TweenManager::AfterStep(TweenCore& t) {
    // Requests made from the tween's own callbacks wait until its step has returned.
    if (!t.killed && t.completeRequested) {
        t.completeRequested = false;
        RunToEnd(t);
    }
    // RunToEnd may have killed the tween because its target was gone.
    if (t.killed) return;
    if (t.killRequested || (t.complete && t.autoKill)) KillNow(t, false);
}

void TweenManager::Kill(TweenCore& t, bool complete) {
    if (t.nested) {
        Debug::LogWarning("Tween.Kill: this tween belongs to a sequence; kill the sequence instead");
        return;
    }
    if (complete) {
        if (t.busy) {
            t.completeRequested = true;
            t.killRequested = true;
            return;
        }
        RunToEnd(t);
        if (t.killed) return;
    }
    // A plain kill takes effect even in the middle of a step: it sets flags and runs onKill, and
    // the record stays allocated until Sweep.
    KillNow(t, false);
}

void TweenManager::Complete(TweenCore& t) {
    if (t.nested) {
        Debug::LogWarning("Tween.Complete: this tween belongs to a sequence; complete the sequence instead");
        return;
    }
    if (t.busy) {
        t.completeRequested = true;
        return;
    }
    RunToEnd(t);
    // Applies auto-kill, so a tween with SetAutoKill(false) survives here, completed and ready for
    // Restart.
    AfterStep(t);
}

void TweenManager::Restart(TweenCore& t) {
    if (t.nested) {
        Debug::LogWarning("Tween.Restart: this tween belongs to a sequence; restart the sequence instead");
        return;
    }
    if (t.busy) {
        Debug::LogWarning("Tween.Restart: not from the tween's own callbacks; restart it from outside");
        return;
    }
    // Rewind comes before the counters are cleared, so it still sees how far the tween had got.
    if (t.TargetAlive()) t.Rewind();
    t.elapsed = 0;
    t.completedLoops = 0;
    t.complete = false;
    t.elapsedDelay = 0;
    t.delayDone = false;
    t.paused = false;
}

void TweenManager::KillNow(TweenCore& t, bool quiet) {
    if (t.killed) return;
    // The callback is moved out and the tween marked dead before it runs, so it fires once, and
    // calls it makes through the tween's own handle do nothing.
    TweenCallback onKill = std::move(t.onKill);
    t.onKill = nullptr;
    MarkKilled(t);
    needsSweep = true;
    if (!quiet && onKill) onKill();
}

bool TweenManager::Nest(TweenCore& seq, TweenCore& child, double at, bool prepend) {
    if (&child == &seq) {
        Debug::LogWarning("Sequence: a sequence can't contain itself");
        return false;
    }
    if (child.nested || child.started || child.killed) {
        Debug::LogWarning("Sequence: the tween has already started or belongs to another sequence; make a new one");
        return false;
    }
    if (child.loops < 0) {
        Debug::LogWarning("Sequence: a tween that loops forever runs once inside a sequence");
        child.loops = 1;
    }
    // The child's delay becomes empty time before it on the sequence's timeline, so it is cleared
    // on the child to avoid waiting twice.
    double gap = child.delay;
    child.delay = 0;
    child.delayDone = true;
    child.paused = false;
    child.nested = true;
    child.parent = &seq;
    needsSweep = true;  // leaves the top-level list; the sequence drives it now
    double full = child.Full();
    if (prepend) {
        // Prepending a 1 s tween with a 0.5 s delay moves everything later by 1.5 s: an item at 0
        // to 2 goes to 1.5 to 3.5, and the child takes 0.5 to 1.5.
        double shift = gap + full;
        for (auto& it : seq.items) {
            it.start += shift;
            it.end += shift;
        }
        seq.items.insert(seq.items.begin(), detail::SequenceItem{&child, {}, gap, gap + full});
        seq.duration += shift;
        seq.lastInsert += shift;
    } else {
        at += gap;
        seq.items.push_back(detail::SequenceItem{&child, {}, at, at + full});
        // An item placed inside the existing timeline leaves the length alone; only one that ends
        // later extends it.
        seq.duration = std::max(seq.duration, at + full);
        seq.lastInsert = at;
    }
    return true;
}

template <class F> int TweenManager::ForEachTopLevel(F&& fn) const {
    // By index up to today's end: callbacks may append new tweens meanwhile.
    int count = 0;
    const size_t n = active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = active[i];
        // The flags are read when each tween's turn comes, so one killed by an earlier callback in
        // the same walk is neither visited nor counted.
        if (t->killed || t->nested) continue;
        if (fn(*t)) ++count;
    }
    return count;
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    Handle<Object> h(const_cast<Object*>(target));
    return ForEachTopLevel([&](TweenCore& t) {
        if (!t.hasTarget || !(t.target == h)) return false;
        Kill(t, complete);
        return true;
    });
}

int TweenManager::CompleteTarget(const Object* target) {
    if (!target) return 0;
    Handle<Object> h(const_cast<Object*>(target));
    return ForEachTopLevel([&](TweenCore& t) {
        // Tweens already complete are left out, so they are not counted again.
        if (!t.hasTarget || !(t.target == h) || t.complete) return false;
        Complete(t);
        return true;
    });
}

int TweenManager::KillAll(bool complete) {
    return ForEachTopLevel([&](TweenCore& t) {
        Kill(t, complete);
        return true;
    });
}

bool TweenManager::IsTweening(const Object* target, bool playing) const {
    if (!target) return false;
    Handle<Object> h(const_cast<Object*>(target));
    return ForEachTopLevel([&](TweenCore& t) {
               return t.hasTarget && t.target == h && (!playing || (!t.paused && !t.complete));
           }) > 0;
}

int TweenManager::PlayingCount() const {
    return ForEachTopLevel([](TweenCore& t) { return !t.paused && !t.complete; });
}

int TweenManager::ActiveCount() const {
    return ForEachTopLevel([](TweenCore&) { return true; });
}

void TweenManager::Release(TweenCore& t) {
    // Nested tweens go back to the pool first, while the item list that leads to them is still
    // intact.
    for (auto& it : t.items)
        if (it.tween) Release(*it.tween);
    uint32_t s = t.slot;
    t.Reset();
    // Create sets slot only when a record is first allocated, so Reset must leave it unchanged for
    // reuse.
    freeSlots.push_back(s);
}

void TweenManager::Sweep() {
    needsSweep = false;
    scratch.clear();
    for (TweenCore* t : active) {
        if (t->nested || t->killed) continue;  // a nested tween is owned and freed by its sequence
        scratch.push_back(t);
    }
    // After the swap, active holds the survivors in creation order and scratch the old list, which
    // is walked below to find the dead.
    active.swap(scratch);
    // Freed only after the pass: freeing a sequence resets its nested tweens, and a reset record
    // met later in the same pass would read as a live top-level tween and stay in `active`.
    for (TweenCore* t : scratch)
        if (t->killed && !t->nested) Release(*t);
}
