#pragma once
// A timeline of tweens and callbacks, built before it starts:
//
//   Tween::Sequence().SetLink(this)
//       .Append(DOScale(tick, 1.0f, 0.5f).SetEase(Ease::OutBack))
//       .AppendInterval(1.0f)
//       .AppendCallback([this] { gameObject->SetActive(false); });
//
// The sequence owns what it holds: nested tweens play only as part of it and die with it. Their
// delay becomes a gap before them; endless loops inside a sequence run once. Callbacks and the
// nested tweens' own callbacks fire in timeline order, also when one frame jumps over several.
// The timeline runs linearly (SetEase on a sequence is refused).
#include "engine/tween/Tween.h"

class Sequence final : public TweenSettings<Sequence> {
public:
    Sequence() = default;

    Sequence Append(Tween t) const;                        // at the current end
    Sequence Join(Tween t) const;                          // with the last appended or inserted
    Sequence Insert(float atPosition, Tween t) const;      // seconds from the sequence's start
    Sequence Prepend(Tween t) const;                       // at the start, moving everything later
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(TweenCallback fn) const;
    Sequence InsertCallback(float atPosition, TweenCallback fn) const;

    operator Tween() const { return Tween(Core()); }  // NOLINT: a sequence nests like any tween

private:
    friend class Tween;
    explicit Sequence(const detail::TweenCore* c) : TweenSettings(c) {}
    detail::TweenCore* Editable(const char* what) const;
};
