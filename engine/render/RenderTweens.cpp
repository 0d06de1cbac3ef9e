/*
 * Each shortcut checks its target, then hands the tween engine a getter and a setter for one
 * property. A null target gives a logged warning and a default Tween, so callers need no check of
 * their own.
 */
#include "engine/render/RenderTweens.h"

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {
// A template, so raw pointers and MaterialPtr share one test.
template <class T> bool Check(const T& p, const char* what) {
    if (p) return true;
    Debug::LogWarning(std::string(what) + ": nothing given to tween");
    return false;
}
}  // namespace

// The lambdas hold a bare pointer; SetTarget ties the tween to the renderer, so they do not run on
// a destroyed one.
Tween DOFade(SpriteRenderer* r, float endAlpha, float duration) {
    if (!Check(r, "DOFade")) return {};
    return Tween::ToAlpha([r] { return r->color; }, [r](Color c) { r->color = c; }, endAlpha, duration).SetTarget(r);
}

Tween DOColor(SpriteRenderer* r, Color endValue, float duration) {
    if (!Check(r, "DOColor")) return {};
    return Tween::To([r] { return r->color; }, [r](Color c) { r->color = c; }, endValue, duration).SetTarget(r);
}

Tween DOOrthoSize(Camera* c, float endValue, float duration) {
    if (!Check(c, "DOOrthoSize")) return {};
    return Tween::To([c] { return c->orthographicSize; }, [c](float v) { c->orthographicSize = v; }, endValue, duration)
        .SetTarget(c);
}

// No SetTarget here: the lambdas capture the MaterialPtr by value, and that hold keeps the
// material alive.
Tween DOColor(const MaterialPtr& m, Color endValue, float duration) {
    if (!Check(m, "DOColor")) return {};
    return Tween::To([m] { return m->color; }, [m](Color c) { m->color = c; }, endValue, duration);
}

Tween DOFade(const MaterialPtr& m, float endAlpha, float duration) {
    if (!Check(m, "DOFade")) return {};
    return Tween::ToAlpha([m] { return m->color; }, [m](Color c) { m->color = c; }, endAlpha, duration);
}

Tween DOOffset(const MaterialPtr& m, Vector2 endValue, float duration) {
    if (!Check(m, "DOOffset")) return {};
    return Tween::To([m] { return m->mainTextureOffset; }, [m](Vector2 v) { m->mainTextureOffset = v; }, endValue,
                     duration);
}
