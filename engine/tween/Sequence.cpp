/*
 * Edits a sequence's timeline through its handle: methods pass Editable first, then change the
 * shared core's items, duration (the current end) and lastInsert (where Join places a tween).
 * Tweens go through NestInto to the manager, while intervals and callbacks change the core
 * directly. A refused edit logs a warning and returns the sequence unchanged, so chains keep
 * going.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

using detail::TweenCore;

TweenCore* Sequence::Editable(const char* what) const {
    TweenCore* c = Core();
    if (!c) {
        Debug::LogWarning(std::string(what) + ": the sequence is no longer active");
        return nullptr;
    }
    if (c->started || c->nested) {
        Debug::LogWarning(std::string(what) + ": a sequence can't change once it has started or joined another");
        return nullptr;
    }
    return c;
}

namespace {
bool NestInto(TweenCore& seq, TweenCore* child, double at, bool prepend, const char* what) {
    if (!child) {
        Debug::LogWarning(std::string(what) + ": the tween is no longer active");
        return false;
    }
    return TweenManager::FindCurrent()->Nest(seq, *child, at, prepend);
}
}  // namespace

Sequence Sequence::Append(Tween t) const {
    if (TweenCore* s = Editable("Sequence.Append")) NestInto(*s, t.Core(), s->duration, false, "Sequence.Append");
    return *this;
}

Sequence Sequence::Join(Tween t) const {
    // Intervals at the end and callbacks leave lastInsert alone, so after Append, AppendInterval,
    // Join the joined tween starts with the appended one.
    if (TweenCore* s = Editable("Sequence.Join")) NestInto(*s, t.Core(), s->lastInsert, false, "Sequence.Join");
    return *this;
}

Sequence Sequence::Insert(float atPosition, Tween t) const {
    if (TweenCore* s = Editable("Sequence.Insert"))
        NestInto(*s, t.Core(), std::max(0.0f, atPosition), false, "Sequence.Insert");
    return *this;
}

Sequence Sequence::Prepend(Tween t) const {
    if (TweenCore* s = Editable("Sequence.Prepend")) NestInto(*s, t.Core(), 0, true, "Sequence.Prepend");
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (TweenCore* s = Editable("Sequence.AppendInterval")) s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    TweenCore* s = Editable("Sequence.PrependInterval");
    if (!s) return *this;
    double shift = std::max(0.0f, seconds);
    for (auto& it : s->items) {
        it.start += shift;
        it.end += shift;
    }
    s->duration += shift;
    // Join would otherwise place its tween too early by the shift.
    s->lastInsert += shift;
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback fn) const {
    // An item without a tween, of zero length at the current end; duration stays as it is.
    if (TweenCore* s = Editable("Sequence.AppendCallback"))
        s->items.push_back(detail::SequenceItem{nullptr, std::move(fn), s->duration, s->duration});
    return *this;
}

Sequence Sequence::InsertCallback(float atPosition, TweenCallback fn) const {
    TweenCore* s = Editable("Sequence.InsertCallback");
    if (!s) return *this;
    double at = std::max(0.0f, atPosition);
    s->items.push_back(detail::SequenceItem{nullptr, std::move(fn), at, at});
    // A callback past the end stretches the timeline to reach it: 1 s with a callback at 2.5
    // becomes 2.5 s.
    s->duration = std::max(s->duration, at);
    return *this;
}
