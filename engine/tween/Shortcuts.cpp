/*
 * Builds tweens on a Transform by handing the general Tween factories a getter, a setter, an end
 * value and a duration. Check comes first, so a null transform yields an empty Tween and a
 * warning. The lambdas keep a raw pointer, so the transform has to stay alive while the tween
 * runs; SetTarget records it on the tween. Most shortcuts differ only in the property they read
 * and write, while DOPunchScale also shapes the curve.
 */
#include "engine/tween/Shortcuts.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace {
bool Check(Transform* t, const char* what) {
    if (t) return true;
    Debug::LogWarning(std::string(what) + ": no transform given; nothing to tween");
    return false;
}

// Reads the whole vector again at each write and replaces one component, so tweens on different
// axes can run together: (1, 2, 3) with Axis 1 and v = 5 becomes (1, 5, 3).
template <int Axis> void SetWorldAxis(Transform* t, float v) {
    Vector3 p = t->position();
    p[Axis] = v;
    t->SetPosition(p);
}
template <int Axis> void SetLocalAxis(Transform* t, float v) {
    Vector3 p = t->localPosition();
    p[Axis] = v;
    t->SetLocalPosition(p);
}
template <int Axis> void SetScaleAxis(Transform* t, float v) {
    Vector3 s = t->localScale();
    s[Axis] = v;
    t->SetLocalScale(s);
}
}  // namespace

Tween DOMove(Transform* t, const Vector3& to, float duration) {
    if (!Check(t, "DOMove")) return {};
    // Writes x, y and z on each update, so it competes with a single-axis tween running on the
    // same transform.
    return Tween::To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration).SetTarget(t);
}

Tween DOMoveX(Transform* t, float to, float duration) {
    if (!Check(t, "DOMoveX")) return {};
    return Tween::To([t] { return t->position().x; }, [t](float v) { SetWorldAxis<0>(t, v); }, to, duration).SetTarget(t);
}

Tween DOMoveY(Transform* t, float to, float duration) {
    if (!Check(t, "DOMoveY")) return {};
    return Tween::To([t] { return t->position().y; }, [t](float v) { SetWorldAxis<1>(t, v); }, to, duration).SetTarget(t);
}

Tween DOMoveZ(Transform* t, float to, float duration) {
    if (!Check(t, "DOMoveZ")) return {};
    return Tween::To([t] { return t->position().z; }, [t](float v) { SetWorldAxis<2>(t, v); }, to, duration).SetTarget(t);
}

Tween DOLocalMove(Transform* t, const Vector3& to, float duration) {
    if (!Check(t, "DOLocalMove")) return {};
    return Tween::To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration)
        .SetTarget(t);
}

Tween DOLocalMoveX(Transform* t, float to, float duration) {
    if (!Check(t, "DOLocalMoveX")) return {};
    return Tween::To([t] { return t->localPosition().x; }, [t](float v) { SetLocalAxis<0>(t, v); }, to, duration)
        .SetTarget(t);
}

Tween DOLocalMoveY(Transform* t, float to, float duration) {
    if (!Check(t, "DOLocalMoveY")) return {};
    return Tween::To([t] { return t->localPosition().y; }, [t](float v) { SetLocalAxis<1>(t, v); }, to, duration)
        .SetTarget(t);
}

Tween DOLocalMoveZ(Transform* t, float to, float duration) {
    if (!Check(t, "DOLocalMoveZ")) return {};
    return Tween::To([t] { return t->localPosition().z; }, [t](float v) { SetLocalAxis<2>(t, v); }, to, duration)
        .SetTarget(t);
}

Tween DOScale(Transform* t, const Vector3& to, float duration) {
    if (!Check(t, "DOScale")) return {};
    return Tween::To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration)
        .SetTarget(t);
}

// Null is checked by the vector overload; 1.2 becomes (1.2, 1.2, 1.2).
Tween DOScale(Transform* t, float to, float duration) { return DOScale(t, Vector3(to, to, to), duration); }

Tween DOScaleX(Transform* t, float to, float duration) {
    if (!Check(t, "DOScaleX")) return {};
    return Tween::To([t] { return t->localScale().x; }, [t](float v) { SetScaleAxis<0>(t, v); }, to, duration)
        .SetTarget(t);
}

Tween DOScaleY(Transform* t, float to, float duration) {
    if (!Check(t, "DOScaleY")) return {};
    return Tween::To([t] { return t->localScale().y; }, [t](float v) { SetScaleAxis<1>(t, v); }, to, duration)
        .SetTarget(t);
}

Tween DORotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
    if (!Check(t, "DORotate")) return {};
    // Angles go through ToRotation, not To, so that mode can decide how they are interpolated.
    return Tween::ToRotation([t] { return t->eulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, to, duration,
                             mode)
        .SetTarget(t);
}

Tween DOLocalRotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
    if (!Check(t, "DOLocalRotate")) return {};
    return Tween::ToRotation([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, to,
                             duration, mode)
        .SetTarget(t);
}

Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    if (!Check(t, "DOPunchScale")) return {};
    // Zero swings would make the sine 0 throughout, so at least one is used.
    float swings = static_cast<float>(vibrato < 1 ? 1 : vibrato);
    // Scales the swings below the start: 0 removes them, 1 keeps them in full. With two swings, x
    // = 0.75 gives -0.25 before this factor.
    float back = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    // A decaying swing that leaves and returns to 0: 0 at both ends, so the scale ends where it began.
    auto curve = [swings, back](float x) {
        if (x <= 0 || x >= 1) return 0.0f;
        float s = std::sin(x * Mathf::PI * swings) * (1 - x);
        return s < 0 ? s * back : s;
    };
    return Tween::To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration)
        .SetRelative()
        .SetEase(curve)
        .SetTarget(t);
}
