#pragma once
// Tween shortcuts for engine objects. Each targets the object it is given (Kill(target) finds it,
// and the tween dies quietly when that object is destroyed) and starts from the value the object
// has when the tween starts. Durations in seconds.
//
// Other folders add their own shortcuts the same way, one line on Tween::To:
//
//   inline Tween DOFade(SpriteRenderer* r, float alpha, float duration) {
//       return Tween::ToAlpha([r] { return r->color; }, [r](Color c) { r->color = c; }, alpha, duration)
//           .SetTarget(r);
//   }
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

// World position.
Tween DOMove(Transform* t, const Vector3& to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
// Local position.
Tween DOLocalMove(Transform* t, const Vector3& to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);
// Local scale; a single number scales all three axes.
Tween DOScale(Transform* t, const Vector3& to, float duration);
Tween DOScale(Transform* t, float to, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
// Euler angles in degrees (a 2D game turns z), world or local; Fast goes the short way round.
Tween DORotate(Transform* t, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
// Swings the scale out by `punch` and back, `vibrato` times, each swing back `elasticity` (0..1) as
// far as the last; ends on the scale it started from.
Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
