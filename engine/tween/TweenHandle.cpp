/*
 * Resolves a slot and id to a live record on each call, then reads it, writes a setting into it or
 * passes the request to the manager. Settings go straight into the record's fields, while Kill,
 * Complete and Restart go through TweenManager, which knows whether the tween is in the middle of
 * a step. A handle that no longer resolves makes each call do nothing and each query return false
 * or 0.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

using detail::TweenCore;

// A null core leaves slot and id at 0, the empty handle that Core() turns away.
TweenHandle::TweenHandle(const TweenCore* core) {
    if (core) {
        slot = core->slot;
        id = core->id;
    }
}

TweenCore* TweenHandle::Core() const {
    if (id == 0) return nullptr;
    TweenManager* m = TweenManager::FindCurrent();
    // The lookup uses the world current at the time of the call, not the one the tween was made
    // in.
    return m ? m->Resolve(slot, id) : nullptr;
}

TweenCore* TweenHandle::TopLevel(const char* what) const {
    TweenCore* c = Core();
    if (c && c->nested) {
        Debug::LogWarning(std::string(what) + ": this tween belongs to a sequence; use the sequence instead");
        return nullptr;
    }
    return c;
}

bool TweenHandle::IsActive() const { return Core() != nullptr; }

bool TweenHandle::IsPlaying() const {
    const TweenCore* c = Core();
    if (!c) return false;
    // A nested tween plays only if every sequence above it does, so one paused ancestor makes the
    // answer false.
    for (; c; c = c->parent)
        if (c->paused || c->complete) return false;
    return true;
}

bool TweenHandle::IsComplete() const {
    const TweenCore* c = Core();
    return c && c->complete;
}

bool TweenHandle::IsNested() const {
    const TweenCore* c = Core();
    return c && c->nested;
}

float TweenHandle::Elapsed(bool includeLoops) const {
    const TweenCore* c = Core();
    if (!c) return 0;
    if (includeLoops) return static_cast<float>(c->elapsed);
    // With all loops counted, the subtraction below would give 0 for a finished tween, so the full
    // duration is returned instead.
    if (c->complete) return static_cast<float>(c->duration);
    // With a 2 s duration, 5 s elapsed and 2 loops done, this gives 5 - 2 * 2 = 1 s into the third
    // loop.
    return static_cast<float>(std::max(0.0, c->elapsed - c->completedLoops * c->duration));
}

float TweenHandle::Duration(bool includeLoops) const {
    const TweenCore* c = Core();
    if (!c) return 0;
    if (!includeLoops) return static_cast<float>(c->duration);
    return c->loops < 0 ? -1.0f : static_cast<float>(c->duration * c->loops);
}

int TweenHandle::CompletedLoops() const {
    const TweenCore* c = Core();
    return c ? c->completedLoops : 0;
}

void TweenHandle::Kill(bool complete) const {
    // A non-null Core() proves that the current world has a manager, so FindCurrent() needs no
    // check here or in the two methods below.
    if (TweenCore* c = Core()) TweenManager::FindCurrent()->Kill(*c, complete);
}

void TweenHandle::Complete() const {
    if (TweenCore* c = Core()) TweenManager::FindCurrent()->Complete(*c);
}

void TweenHandle::Restart() const {
    if (TweenCore* c = Core()) TweenManager::FindCurrent()->Restart(*c);
}

void TweenHandle::ApplyEase(Ease ease, float param, float period) const {
    TweenCore* c = Core();
    if (!c) return;
    if (c->kind == detail::TweenKind::Sequence) {
        Debug::LogWarning("Sequence.SetEase: a sequence's timeline runs linearly; ease its tweens instead");
        return;
    }
    c->ease = ease == Ease::Unset ? DEFAULT_EASE : ease;
    c->easeParam = param;
    c->easePeriod = period;
    // Clears a curve set by the other overload, so that it does not linger beside the named ease.
    c->customEase = nullptr;
}

void TweenHandle::ApplyEase(EaseFunction curve) const {
    TweenCore* c = Core();
    if (!c) return;
    if (c->kind == detail::TweenKind::Sequence) {
        Debug::LogWarning("Sequence.SetEase: a sequence's timeline runs linearly; ease its tweens instead");
        return;
    }
    c->customEase = std::move(curve);
}

void TweenHandle::ApplyDelay(float seconds) const {
    TweenCore* c = Core();
    if (!c) return;
    // Joining a sequence turns the delay into part of the item's start time and zeroes it, so a
    // later change could not move the item.
    if (c->nested || c->started) {
        Debug::LogWarning("Tween.SetDelay: set the delay before the tween starts or joins a sequence");
        return;
    }
    c->delay = std::max(0.0f, seconds);
}

void TweenHandle::ApplyLoops(int loops, LoopType type) const {
    TweenCore* c = Core();
    if (!c) return;
    if (c->nested) {
        Debug::LogWarning("Tween.SetLoops: set the loops before the tween joins a sequence");
        return;
    }
    // Any negative count is stored as -1, and 0 becomes 1, so a tween runs at least once.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
}

void TweenHandle::ApplyUpdate(bool unscaled) const {
    if (TweenCore* c = Core()) c->unscaled = unscaled;
}

void TweenHandle::ApplyTarget(const Object* target) const {
    TweenCore* c = Core();
    if (!c) return;
    c->target = Handle<Object>(const_cast<Object*>(target));
    // Passing null clears the target, and Kill(target) and IsTweening(target) then pass the tween
    // by.
    c->hasTarget = target != nullptr;
}

void TweenHandle::ApplyLink(const Object* owner) const {
    TweenCore* c = Core();
    if (!c) return;
    c->link = Handle<Object>(const_cast<Object*>(owner));
    c->hasLink = owner != nullptr;
}

void TweenHandle::ApplyAutoKill(bool autoKill) const {
    if (TweenCore* c = Core()) c->autoKill = autoKill;
}

void TweenHandle::ApplyPaused(bool paused) const {
    if (TweenCore* c = TopLevel(paused ? "Tween.Pause" : "Tween.Play")) c->paused = paused;
}

// The member pointer selects which callback field to write, so the On... setters share this one
// method. Setting a callback replaces the earlier one; they do not add up.
void TweenHandle::ApplyCallback(TweenCallback TweenCore::*slotField, TweenCallback fn) const {
    if (TweenCore* c = Core()) c->*slotField = std::move(fn);
}
