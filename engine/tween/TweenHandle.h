#pragma once
// A weak reference to a running tween, and the fluent settings shared by Tween and Sequence.
// Handles are plain ids: copy them freely; once the tween is gone every call is a no-op and the
// queries read "not active".
#include <cstdint>

#include "engine/tween/detail/TweenCore.h"

class TweenHandle {
public:
    bool IsActive() const;   // exists: not yet killed (a completed tween is killed unless SetAutoKill(false))
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    bool IsNested() const;   // owned by a sequence
    float Elapsed(bool includeLoops = true) const;   // seconds, delay excluded
    float Duration(bool includeLoops = true) const;  // seconds, delay excluded; -1 when it loops forever
    int CompletedLoops() const;

    // Kill with complete = true first jumps to the end (end values set, OnComplete fired).
    void Kill(bool complete = false) const;
    // To the end at once: end values set; the callbacks it skips over fire in order, then OnComplete.
    // A tween that loops forever ends at the end of its current loop.
    void Complete() const;
    // Back to the start (delay included) and playing; for tweens kept with SetAutoKill(false).
    void Restart() const;

    bool operator==(const TweenHandle& o) const { return slot == o.slot && id == o.id; }
    explicit operator bool() const { return IsActive(); }

protected:
    TweenHandle() = default;
    explicit TweenHandle(const detail::TweenCore* core);
    detail::TweenCore* Core() const;      // null once dead
    detail::TweenCore* TopLevel(const char* what) const;  // null (with a warning) when nested

    void ApplyEase(Ease ease, float param, float period) const;
    void ApplyEase(EaseFunction curve) const;
    void ApplyDelay(float seconds) const;
    void ApplyLoops(int loops, LoopType type) const;
    void ApplyUpdate(bool unscaled) const;
    void ApplyTarget(const Object* target) const;
    void ApplyLink(const Object* owner) const;
    void ApplyAutoKill(bool autoKill) const;
    void ApplyPaused(bool paused) const;
    void ApplyCallback(TweenCallback detail::TweenCore::*slotField, TweenCallback fn) const;

    uint32_t slot = 0;
    uint32_t id = 0;
};

// Fluent settings: each returns the handle by value, so a chain reads as one statement.
template <class Self> class TweenSettings : public TweenHandle {
public:
    // Penner curves; the default is OutQuad. Back takes an overshoot, Elastic an amplitude and period.
    Self SetEase(Ease ease) const { return ApplyEase(ease, -1, 0), self(); }
    Self SetEase(Ease ease, float overshootOrAmplitude) const { return ApplyEase(ease, overshootOrAmplitude, 0), self(); }
    Self SetEase(Ease ease, float amplitude, float period) const { return ApplyEase(ease, amplitude, period), self(); }
    Self SetEase(EaseFunction curve) const { return ApplyEase(std::move(curve)), self(); }  // float(float), t in [0, 1]
    Self SetDelay(float seconds) const { return ApplyDelay(seconds), self(); }
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const { return ApplyLoops(loops, type), self(); }  // -1: forever
    Self SetUpdate(bool unscaledTime) const { return ApplyUpdate(unscaledTime), self(); }  // true: runs at time scale 0
    // Kill(target) and IsTweening(target) find it by this; it dies quietly when the target is destroyed.
    Self SetTarget(const Object* target) const { return ApplyTarget(target), self(); }
    // Dies quietly with `owner` (a component or object), whatever its target.
    Self SetLink(const Object* owner) const { return ApplyLink(owner), self(); }
    Self SetAutoKill(bool autoKill) const { return ApplyAutoKill(autoKill), self(); }
    Self Pause() const { return ApplyPaused(true), self(); }
    Self Play() const { return ApplyPaused(false), self(); }

    Self OnStart(TweenCallback fn) const { return ApplyCallback(&detail::TweenCore::onStart, std::move(fn)), self(); }
    Self OnUpdate(TweenCallback fn) const { return ApplyCallback(&detail::TweenCore::onUpdate, std::move(fn)), self(); }
    Self OnStepComplete(TweenCallback fn) const {
        return ApplyCallback(&detail::TweenCore::onStepComplete, std::move(fn)), self();
    }
    Self OnComplete(TweenCallback fn) const { return ApplyCallback(&detail::TweenCore::onComplete, std::move(fn)), self(); }
    Self OnKill(TweenCallback fn) const { return ApplyCallback(&detail::TweenCore::onKill, std::move(fn)), self(); }

protected:
    using TweenHandle::TweenHandle;

private:
    Self self() const { return static_cast<const Self&>(*this); }
};
