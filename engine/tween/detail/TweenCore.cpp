/*
 * Moves a pooled tween record to an absolute time within its loops and fires the callbacks the
 * move calls for. Goto splits by kind: a tweener turns the time into a loop and an eased fraction
 * for its plugin to write, while a sequence walks its timeline and calls Goto on its children with
 * their local time. The mode is passed down the tree and decides which callbacks may run. A
 * callback may kill the record, so killed is tested again after callbacks, before the walk goes
 * on.
 */
#include "engine/tween/detail/TweenCore.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace detail {

// EmplacePlugin falls back to the heap without a word when a plugin outgrows the inline storage,
// so growth of these types has to fail the build here.
static_assert(sizeof(ValuePlugin<Vector4>) <= TweenCore::INLINE_PLUGIN_BYTES);
static_assert(sizeof(ValuePlugin<Color>) <= TweenCore::INLINE_PLUGIN_BYTES);
static_assert(sizeof(RotationPlugin) <= TweenCore::INLINE_PLUGIN_BYTES);
static_assert(sizeof(AlphaPlugin) <= TweenCore::INLINE_PLUGIN_BYTES);

void TweenCore::Reset() {
    DestroyPlugin();
    id = 0;
    kind = TweenKind::Tweener;
    duration = delay = 0;
    loops = 1;
    loopType = LoopType::Restart;
    ease = DEFAULT_EASE;
    easeParam = -1;
    easePeriod = 0;
    customEase = nullptr;
    unscaled = false;
    autoKill = true;
    relative = false;
    hasTarget = hasLink = false;
    target.Reset();
    link.Reset();
    elapsedDelay = elapsed = 0;
    completedLoops = 0;
    delayDone = started = complete = killed = paused = nested = busy = false;
    completeRequested = killRequested = false;
    parent = nullptr;
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    items.clear();
    lastInsert = seqPos = 0;
    atLoopStart = true;
}

// The slot is empty while its callback runs, so firing the same event from inside does nothing.
void TweenCore::Fire(TweenCallback TweenCore::*cb) {
    if (killed) return;
    TweenCallback& slotFn = this->*cb;
    if (!slotFn) return;
    // Moved out while it runs: the callback may replace itself without destroying the running copy.
    TweenCallback fn = std::move(slotFn);
    slotFn = nullptr;
    fn();
    // Put back only if the callback set no replacement and the record was not reset meanwhile (id
    // 0), or a free record would hold an old callback.
    if (!slotFn && id != 0) slotFn = std::move(fn);
}

float TweenCore::EaseAt(float t) const {
    if (customEase) return customEase(t);
    return Easing::Evaluate(ease, t, easeParam, easePeriod);
}

void TweenCore::Start(GotoMode mode) {
    started = true;
    // An endless sequence of zero length would never leave the loop in GotoSequence, because each
    // pass ends where it began.
    if (loops < 0 && duration <= TWEEN_EPSILON) {
        Debug::LogWarning("Tween: endless loops of a zero-length tween run once; give it a duration");
        loops = 1;
    }
    if (kind == TweenKind::Tweener) {
        // The start value is read at the first move, not at creation. Capture does nothing if
        // MakeFrom has already set both ends.
        if (plugin && TargetAlive()) plugin->Capture(relative);
    } else {
        seqPos = 0;
        atLoopStart = true;
    }
    if (mode == GotoMode::Forward) Fire(&TweenCore::onStart);
}

void TweenCore::Goto(double e, GotoMode mode) {
    if (kind == TweenKind::Tweener) GotoTweener(e, mode);
    else GotoSequence(e, mode);
}

void TweenCore::GotoTweener(double e, GotoMode mode) {
    if (!started) Start(mode);
    if (killed) return;
    double full = Full();
    e = std::clamp(e, 0.0, full);
    // The epsilon lets a time that rounding left just short of the end still finish the tween.
    bool done = loops >= 0 && e + TWEEN_EPSILON >= full;
    int k, loopIndex;
    float t;
    if (done) {
        e = full;
        k = loops;
        // A finished tween stands at the end of its last loop, not the start of the next: 3
        // Incremental loops give index 2 and t 1, so start plus three changes.
        loopIndex = std::max(0, loops - 1);
        t = 1;
    } else if (duration <= 0) {
        k = loopIndex = 0;
        t = 0;
    } else {
        // With duration 0.5 and e 1.2, n is 2, pos is 0.2 and t is 0.4.
        double n = std::floor((e + TWEEN_EPSILON) / duration);
        // The cap keeps the cast within the range of int on very long endless tweens.
        k = n > 2e9 ? 2000000000 : static_cast<int>(n);
        double pos = std::max(0.0, e - k * duration);
        loopIndex = k;
        t = static_cast<float>(std::min(1.0, pos / duration));
    }
    // Flipped before easing, so the way back retraces the same curve: 0.4 in loop 1 is shown as
    // 0.6.
    if (loopType == LoopType::Yoyo && (loopIndex & 1)) t = 1 - t;
    if (plugin && plugin->captured && TargetAlive())
        plugin->Apply(EaseAt(t), loopType == LoopType::Incremental ? loopIndex : 0);

    // The new position is stored before any callback fires, so callbacks read the state after the
    // move. The old values tell which loops were passed: going from 1 to 3 fires onStepComplete
    // twice.
    int oldLoops = completedLoops;
    bool wasComplete = complete;
    completedLoops = k;
    elapsed = e;
    complete = done;
    if (mode == GotoMode::Quiet) return;
    Fire(&TweenCore::onUpdate);
    if (mode != GotoMode::Forward) return;
    for (int i = oldLoops; i < k && !killed; ++i) Fire(&TweenCore::onStepComplete);
    if (done && !wasComplete) Fire(&TweenCore::onComplete);
}

void TweenCore::GotoSequence(double e, GotoMode mode) {
    if (!started) Start(mode);
    if (killed) return;
    double full = Full();
    e = std::clamp(e, 0.0, full);
    if (e < elapsed) {
        if (e >= elapsed - TWEEN_EPSILON) return;  // within rounding of where it is
        // Backwards (a parent's yoyo pass): back to the start, then quietly forward again.
        Rewind();
        // Rewind has set elapsed to 0, so this call cannot land in the backwards branch again.
        if (e > 0) GotoSequence(e, GotoMode::Quiet);
        if (mode != GotoMode::Quiet) Fire(&TweenCore::onUpdate);
        return;
    }
    if (complete) return;
    double d = duration;
    // One pass per loop touched. With d 2, 3 loops and e 5, the first two passes run to the loop's
    // end and the third stops at local 1.
    for (;;) {
        int li = completedLoops;
        double loopStart = li * d;
        double loopEnd = loopStart + d;
        bool reaches = e + TWEEN_EPSILON >= loopEnd;
        double local = reaches ? d : std::max(0.0, e - loopStart);
        bool back = loopType == LoopType::Yoyo && (li & 1);
        // A backward loop is read from the far end: with d 2, local 0.5 is timeline position 1.5.
        double tl = back ? d - local : local;
        GotoMode m = back && mode == GotoMode::Forward ? GotoMode::Backward : mode;
        ApplyTimeline(seqPos, tl, atLoopStart && !back, m);
        if (!back) atLoopStart = false;
        seqPos = tl;
        if (killed) return;
        if (!reaches) {
            elapsed = e;
            break;
        }
        completedLoops = li + 1;
        elapsed = loopEnd;
        if (mode == GotoMode::Forward) Fire(&TweenCore::onStepComplete);
        if (killed) return;
        if (loops >= 0 && completedLoops >= loops) {
            complete = true;
            elapsed = full;
            if (mode != GotoMode::Quiet) Fire(&TweenCore::onUpdate);
            if (mode == GotoMode::Forward) Fire(&TweenCore::onComplete);
            return;
        }
        if (loopType == LoopType::Yoyo) {
            atLoopStart = back;  // the next loop runs forwards from 0: its first instant is due again
        } else {
            RewindTimeline();
        }
        // Stops when e falls on a loop's end. A zero-length sequence has to go on instead, until
        // its loop count is used up.
        if (d > 0 && e <= elapsed + TWEEN_EPSILON) break;
    }
    if (mode != GotoMode::Quiet) Fire(&TweenCore::onUpdate);
}

// Leaves started and the captured values alone, so playing again neither reads a new start value
// nor fires onStart.
void TweenCore::Rewind() {
    if (!started) return;
    if (kind == TweenKind::Tweener) {
        if (plugin && plugin->captured && TargetAlive()) plugin->Apply(EaseAt(0), 0);
    } else {
        RewindTimeline();
    }
    elapsed = 0;
    completedLoops = 0;
    complete = false;
}

void TweenCore::RewindTimeline() {
    // Latest first, so what began earliest is what shows, as it did at the first instant.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    seqPos = 0;
    atLoopStart = true;
}

// Walks from one timeline position to another in either direction. With inclusive set, callbacks
// lying exactly at the starting position are due as well.
void TweenCore::ApplyTimeline(double from, double to, bool inclusive, GotoMode mode) {
    const bool forward = to >= from;
    const double eps = TWEEN_EPSILON;
    double cur = from;
    bool first = true;
    for (;;) {
        // Step to the nearest start, end or callback strictly between here and `to`, so whatever
        // a big frame jumps over still happens in timeline order.
        double next = to;
        for (const SequenceItem& it : items) {
            const double pts[2] = {it.start, it.end};
            for (double p : pts) {
                // Going from 0 to 3 past an item at 1 to 2 gives the steps 1, 2 and 3. The epsilon
                // margins make each inner step advance, so the walk ends.
                if (forward ? (p > cur + eps && p < next - eps) : (p < cur - eps && p > next + eps)) next = p;
            }
        }
        size_t n = items.size();
        for (size_t j = 0; j < n; ++j) {
            // Backwards the items are visited in reverse, so where several write the same value
            // the earliest item has the last word.
            SequenceItem& it = items[forward ? j : n - 1 - j];
            if (!it.tween) {
                if (!forward || mode != GotoMode::Forward || !it.callback) continue;
                // Each step covers the time after cur up to and including next, so a callback
                // sitting on a step boundary fires in one step, not in both.
                bool after = (first && inclusive) ? it.start >= cur - eps : it.start > cur + eps;
                if (after && it.start <= next + eps) it.callback();
                if (killed) return;
                continue;
            }
            TweenCore* c = it.tween;
            double span = it.end - it.start;
            if (forward) {
                // A child that is not due yet stays untouched, so its start value is captured only
                // when the walk reaches it.
                if (!c->started && next + eps < it.start) continue;
            } else {
                if (!c->started) continue;
                if (next < it.start - eps) {
                    if (c->elapsed > 0 || c->complete) c->Rewind();
                    continue;
                }
            }
            // For a child at 1 to 3, next 2.5 gives local 1.5, and anything past 3 stays at 2.
            double local = std::clamp(next - it.start, 0.0, span);
            // A child already in place is left alone, otherwise a finished one would write its
            // value and fire onUpdate on every later step.
            if (c->started && c->elapsed == local && c->complete == (local >= span)) continue;
            c->Goto(local, mode);
            if (killed) return;
        }
        cur = next;
        first = false;
        // Exact comparison is fine here, because next starts as a copy of to.
        if (next == to) break;
    }
}

}  // namespace detail
