#pragma once
// The toolkit's small tween facade: the same engine, linear unless told otherwise.
//
//   LTween::Scale(obj->transform, {1.2f, 1.2f, 0}, 0.15f).OnComplete([obj] { ... });
#include <utility>

#include "engine/tween/Shortcuts.h"

namespace LTween {
inline Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }

template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
Tween To(Getter getter, Setter setter, std::type_identity_t<T> to, float time) {
    return Linear(Tween::To(std::move(getter), std::move(setter), to, time));
}
inline Tween Move(Transform* t, const Vector3& to, float time) { return Linear(DOMove(t, to, time)); }
inline Tween MoveLocal(Transform* t, const Vector3& to, float time) { return Linear(DOLocalMove(t, to, time)); }
inline Tween MoveX(Transform* t, float to, float time) { return Linear(DOMoveX(t, to, time)); }
inline Tween MoveY(Transform* t, float to, float time) { return Linear(DOMoveY(t, to, time)); }
inline Tween Scale(Transform* t, const Vector3& to, float time) { return Linear(DOScale(t, to, time)); }
inline Tween Rotate(Transform* t, const Vector3& to, float time) { return Linear(DOLocalRotate(t, to, time)); }
// Alpha of anything with a colour (sprite, text, image): give its colour's getter and setter.
inline Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float to, float time) {
    return Linear(Tween::ToAlpha(std::move(get), std::move(set), to, time));
}
inline Tween Value(float from, float to, float time, std::function<void(float)> onUpdate) {
    return Linear(Tween::Virtual(from, to, time, std::move(onUpdate)));
}
}  // namespace LTween
