/*
 * Creates tween records in the current world's TweenManager, wraps them in handles, and forwards
 * the static kill, complete and count calls to it. Makers go through Current(), which sets the
 * manager up on first use; the other static calls use FindCurrent(), so merely asking never
 * creates one. From and SetRelative edit the record behind the handle and refuse once it has
 * started.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

using detail::TweenCore;

TweenCore* Tween::Create(float duration, const char* what) {
    TweenManager* m = TweenManager::Current();
    if (!m) {
        Debug::LogWarning(std::string(what) + ": no world is running; the tween was not made");
        return nullptr;
    }
    // The manager lists the record as active at once, so the tween runs even if the caller drops
    // the returned handle.
    TweenCore* c = m->Create(detail::TweenKind::Tweener);
    c->duration = std::max(0.0f, duration);
    return c;
}

Tween Tween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration) {
    TweenCore* c = Create(duration, "Tween::ToAlpha");
    if (!c) return {};
    c->EmplacePlugin<detail::AlphaPlugin>(std::move(getter), std::move(setter), endAlpha);
    return Tween(c);
}

Tween Tween::ToRotation(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                        float duration, RotateMode mode) {
    TweenCore* c = Create(duration, "Tween::ToRotation");
    if (!c) return {};
    c->EmplacePlugin<detail::RotationPlugin>(std::move(getter), std::move(setter), endValue, mode);
    return Tween(c);
}

Tween Tween::Virtual(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
    TweenCore* c = Create(duration, "Tween::Virtual");
    if (!c) return {};
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!onVirtualUpdate) onVirtualUpdate = [](float) {};
    c->EmplacePlugin<detail::ValuePlugin<float>>([from] { return from; }, std::move(onVirtualUpdate), to);
    return Tween(c);
}

Sequence Tween::Sequence() {
    TweenManager* m = TweenManager::Current();
    if (!m) {
        Debug::LogWarning("Tween::Sequence: no world is running; the sequence was not made");
        return {};
    }
    // The global qualifier is needed because inside Tween the plain name means this member
    // function.
    return ::Sequence(m->Create(detail::TweenKind::Sequence));
}

// The wait is the tween's duration, not its delay, and there is no plugin. A later SetDelay(1) on
// a 2 s call therefore fires after 3 s, and a later OnComplete replaces the callback.
Tween Tween::DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
    TweenCore* c = Create(seconds, "Tween::DelayedCall");
    if (!c) return {};
    c->ease = Ease::Linear;
    c->unscaled = ignoreTimeScale;
    c->onComplete = std::move(callback);
    return Tween(c);
}

int Tween::Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::FindCurrent();
    return m ? m->KillTarget(target, complete) : 0;
}

int Tween::Complete(const Object* target) {
    TweenManager* m = TweenManager::FindCurrent();
    return m ? m->CompleteTarget(target) : 0;
}

int Tween::KillAll(bool complete) {
    TweenManager* m = TweenManager::FindCurrent();
    return m ? m->KillAll(complete) : 0;
}

bool Tween::IsTweening(const Object* target, bool alsoCheckIfPlaying) {
    TweenManager* m = TweenManager::FindCurrent();
    return m && m->IsTweening(target, alsoCheckIfPlaying);
}

int Tween::TotalPlayingTweens() {
    TweenManager* m = TweenManager::FindCurrent();
    return m ? m->PlayingCount() : 0;
}

// Unlike TotalPlayingTweens, this also counts paused tweens and completed ones kept with
// SetAutoKill(false).
int Tween::TotalActiveTweens() {
    TweenManager* m = TweenManager::FindCurrent();
    return m ? m->ActiveCount() : 0;
}

Tween Tween::From(bool isRelative) const {
    TweenCore* c = Core();
    if (!c) return *this;
    // Sequences and delayed calls end here, since neither has a value plugin to turn around.
    if (c->kind != detail::TweenKind::Tweener || !c->plugin) {
        Debug::LogWarning("Tween.From: only a tweener of a value can run from a value");
        return *this;
    }
    if (c->started) {
        Debug::LogWarning("Tween.From: the tween has already started");
        return *this;
    }
    // MakeFrom is skipped when the target is gone, so the setter is not run on a dead object.
    if (c->TargetAlive()) c->plugin->MakeFrom(isRelative);
    return *this;
}

Tween Tween::SetRelative(bool isRelative) const {
    TweenCore* c = Core();
    if (!c) return *this;
    if (c->started || (c->plugin && c->plugin->captured)) {
        Debug::LogWarning("Tween.SetRelative: set it before the tween starts (and not after From)");
        return *this;
    }
    c->relative = isRelative;
    return *this;
}
