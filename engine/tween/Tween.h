#pragma once
// The tween engine's front door. A Tween is a handle to a tweener (one value from its current
// state to an end value) or, through Tween::Sequence(), to a timeline of tweens and callbacks.
//
//   DOMove(pen, target, 0.3f).SetEase(Ease::InOutSine).OnComplete([this] { Land(); });
//   Tween::To([c] { return c->size; }, [c](float s) { c->size = s; }, 5.0f, 1.0f).SetTarget(c);
//
// Tweens run once a frame in the world's tween update (after routines, before LateUpdate), in the
// order they were made, whether or not their target is active, until they complete or are killed.
// See engine/tween/README.md for the timing rules.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/tween/TweenHandle.h"

class Sequence;
class TweenManager;

class Tween final : public TweenSettings<Tween> {
public:
    Tween() = default;

    // Any value behind a getter and a setter: float, double, integers (rounded), Vector2/3/4, Color.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
    static Tween To(Getter getter, Setter setter, std::type_identity_t<T> endValue, float duration) {
        static_assert(detail::IsTweenable<T>, "Tween::To: no tweener for this value type");
        detail::TweenCore* c = Create(duration, "Tween::To");
        if (!c) return {};
        c->EmplacePlugin<detail::ValuePlugin<T>>(std::function<T()>(std::move(getter)),
                                                 std::function<void(T)>(std::move(setter)), endValue);
        return Tween(c);
    }
    // Only the alpha of a colour; the other channels are read back at every step.
    static Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration);
    // Euler angles, the short way round unless told otherwise.
    static Tween ToRotation(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                            float duration, RotateMode mode = RotateMode::Fast);
    // A float that belongs to no one: onVirtualUpdate receives it at every step.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
    static ::Sequence Sequence();
    // Calls `callback` after `seconds`; by default on the unscaled clock, so it also runs at time scale 0.
    static Tween DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = true);

    // Top-level tweens whose target (SetTarget, or the object a shortcut was given) is `target`.
    // Tweens inside sequences are left to their sequence.
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false);
    static int TotalPlayingTweens();  // top-level, not paused, not complete (waiting out a delay counts)
    static int TotalActiveTweens();

    using TweenHandle::Complete;
    using TweenHandle::Kill;

    // From the given value to the current one: the target jumps there now. Before it starts only.
    Tween From(bool isRelative = false) const;
    // The end value is an offset from the value read when the tween starts.
    Tween SetRelative(bool isRelative = true) const;

private:
    friend class TweenHandle;
    friend class Sequence;
    friend class TweenManager;
    explicit Tween(const detail::TweenCore* c) : TweenSettings(c) {}
    static detail::TweenCore* Create(float duration, const char* what);
};

#include "engine/tween/Sequence.h"
