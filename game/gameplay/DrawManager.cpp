/*
 * Creates, extends, fades and removes the stroke under the pen, which is a copy of one of two
 * templates. CreateBrush starts it, AddPointAtPosition lengthens it, and either DeleteLine or
 * FadeLine ends it. They share liveLine, a handle to the current stroke, and lastPos, the last
 * point added.
 */
#include "game/gameplay/DrawManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/SplineComputer.h"

LineRenderer* DrawManager::line() const { return liveLine.Get(); }

void DrawManager::Awake() { Instance = this; }

void DrawManager::OnDestroy() {
    // Another manager may have taken Instance since; clearing it unconditionally would drop that
    // one.
    if (Instance == this) Instance = nullptr;
}

void DrawManager::CreateBrush(FlagPaintElement* e, const Color& c) {
    if (!e) return;
    LineRenderer* tpl = e->GetComponent<FlagPaintColor>() ? brushColor : brushLine;
    if (!tpl || !tpl->gameObject) {
        Debug::LogWarning("CreateBrush: no stroke template (set DrawManager's brushLine and brushColor)");
        return;
    }
    // At most one stroke lives at a time.
    DeleteLine();
    GameObject* copy = Instantiate(*tpl->gameObject);
    copy->SetActive(true);
    LineRenderer* l = copy->GetComponent<LineRenderer>();
    liveLine = l;
    if (!l) return;

    Vector3 first{0, 0, 0};
    // An element without spline points starts its stroke at the origin.
    if (e->splineComputer && e->splineComputer->pointCount() > 0) first = e->splineComputer->GetPoints().front();
    first.z = 0;
    // Both points lie on the start, and lastPos is set to it too, so a first AddPointAtPosition at
    // that same spot adds nothing.
    l->SetPositionCount(2);
    l->SetPosition(0, first);
    l->SetPosition(1, first);
    lastPos = {first.x, first.y};
    l->startColor = c;
    l->endColor = c;
    l->sortingOrder = e->SortingOrder();
    l->maskInteraction = e->lineMaskType == LineMaskType::InsideMask ? SpriteMaskInteraction::VisibleInsideMask
                                                                     : SpriteMaskInteraction::None;
    // The pack sizes each flag's strokes to its paths (the colour sweep is spaced for it).
    if (auto* level = e->gameObject->GetComponentInParent<LevelDrawFlag>()) {
        float w = e->IsColorElement() ? level->brushWidthColor : level->brushWidthLine;
        // A width of zero or less keeps the template's own.
        if (w > 0) l->widthMultiplier = w;
    }
}

void DrawManager::AddPointAtPosition(Vector2 p) {
    LineRenderer* l = liveLine.Get();
    if (!l) return;
    // A pen that stands still would otherwise add a duplicate point on each call.
    if (DrawingMath::PointEquals(p, lastPos)) return;
    int n = l->positionCount();
    l->SetPositionCount(n + 1);
    l->SetPosition(n, {p.x, p.y, 0});
    lastPos = p;
}

void DrawManager::DeleteLine() {
    if (LineRenderer* l = liveLine.Get()) Destroy(l->gameObject);
    liveLine.Reset();
}

void DrawManager::FadeLine(std::function<void()> onFaded) {
    LineRenderer* l = liveLine.Get();
    if (!l) {
        // Here onFaded runs before FadeLine returns, so callers must be ready for it immediately.
        if (onFaded) onFaded();
        return;
    }
    // The tween follows this particular stroke, not liveLine, which may point to another one
    // before the fade ends.
    Handle<LineRenderer> fading = l;
    Color from = l->startColor;
    Color to = from;
    to.a = 0;
    Tween::To([fading, from]() { return fading ? fading->startColor : from; },
              [fading](Color c) {
                  if (!fading) return;
                  fading->startColor = c;
                  fading->endColor = c;
              },
              to, FADE_TIME)
        .SetTarget(l)
        .OnComplete([self = Handle<DrawManager>(this), fading, onFaded = std::move(onFaded)] {
            // Runs while the faded stroke is still liveLine. If it calls CreateBrush, DeleteLine
            // there removes the old stroke first.
            if (onFaded) onFaded();
            // The callback may have made a new stroke already; remove only the faded one.
            if (LineRenderer* done = fading.Get()) {
                // liveLine is cleared only if it still refers to the faded stroke; a newer one
                // stays current.
                if (self && self->liveLine == fading) self->liveLine.Reset();
                Destroy(done->gameObject);
            }
        });
}
