/*
 * Moves the pen along the current element's path and feeds its positions to DrawManager as the
 * growing stroke. ReadPositionFromElement loads a path, StartDraw brings the pen back to where it
 * stopped, Update advances point by point, and OnDrawElementComplete shows the picture and moves
 * the level on, which loads the next path here. currentIndex and lastStopPosition keep the
 * progress, so a stroke can be let go and resumed.
 */
#include "game/gameplay/Pen.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Shortcuts.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/DrawEffect.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/ParticleController.h"
#include "game/gameplay/PenVisual.h"
#include "game/gameplay/SplineComputer.h"
#include "game/gameplay/TextEffect.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/audio/UserSetting.h"
#include "game/toolkit/audio/Vibration.h"

namespace {
Vector2 XY(const Vector3& v) { return {v.x, v.y}; }

void ShowVisual(PenVisual* v, bool show, const Color& c) {
    if (!v) return;
    v->gameObject->SetActive(show);
    if (!show) return;
    for (SpriteRenderer* part : v->colorParts)
        if (part) part->color = c;
}
}  // namespace

FlagPaintElement* Pen::element() const { return currentElement.Get(); }

void Pen::Awake() { audio = GetComponent<AudioSource>(); }

void Pen::OnCloned(const CloneMap& map) {
    map.RemapInPlace(visualBrush);
    map.RemapInPlace(visualPen);
}

void Pen::ReadPositionFromElement(FlagPaintElement* e) {
    currentElement = e;
    positions.clear();
    std::vector<Vector3> points;
    if (e && e->splineComputer) points = e->splineComputer->GetPoints(SplineSpace::World);
    if (points.empty()) Debug::LogError("missing spine data at " + (e ? e->gameObject->name : std::string("null")));
    positions.reserve(points.size());
    for (const Vector3& p : points) positions.push_back(XY(p));
    currentIndex = 0;
    // With no points there is no path to return to; the pen stays where it is.
    lastStopPosition = positions.empty() ? XY(transform()->position()) : positions.front();
}

void Pen::SetVisualColor(PenVisualType v, const Color& c) {
    selectedColor = c;
    visual = v;
    bool brush = v == PenVisualType::Brush;
    if (audio) audio->clip = brush ? wetBrushSound : drawingSound;
    ShowVisual(brush ? visualPen : visualBrush, false, c);
    ShowVisual(brush ? visualBrush : visualPen, true, c);
}

// Kills the running move first, so two tweens never pull the pen to different places.
void Pen::Glide(const Vector3& to) {
    Tween::Kill(transform());
    DOMove(transform(), to, GLIDE_TIME);
}

void Pen::ShowAndDrawReady() {
    Glide(penStartPos);
    penState = PenState::NotDrawing;
}

void Pen::HideAndWaitPickColor() {
    Glide(penHidePos);
    penState = PenState::WaitForPickColor;
}

// The state turns to Drawing only in the callback after the move back, so Update adds no stroke
// points on the way. Resetting drawTime makes each new hold earn its speed-up again.
void Pen::StartDraw() {
    sequence.Kill();
    if (audio && UserSetting::IsOn(SettingKey::Sound)) audio->Play();
    Tween::Kill(transform());
    Vector2 here = XY(transform()->position());
    float d = glm::length(lastStopPosition - here);
    sequence = Tween::Sequence()
                   .SetLink(this)
                   .Append(DOMove(transform(), {lastStopPosition.x, lastStopPosition.y, 0}, DrawingMath::MoveBackDuration(d)))
                   .AppendCallback([this] { penState = PenState::Drawing; });
    drawTime = 0;
}

void Pen::StopDraw() {
    sequence.Kill();
    if (audio) audio->Stop();
    Tween::Kill(transform());
    // Read before the glide takes the pen away; the next StartDraw returns to this spot.
    lastStopPosition = XY(transform()->position());
    Glide(penStartPos);
    penState = PenState::NotDrawing;
    int n = int(positions.size());
    // Letting go while heading for the last point counts as finished: with 5 points, index 4 is
    // enough. An empty path also completes here. This comes after the glide and state change
    // because the next element may replace both through HideAndWaitPickColor.
    if (currentIndex >= n - 1) {
        currentIndex = n;
        OnDrawElementComplete();
    }
}

void Pen::StopAutoDraw() {
    sequence.Kill();
    autoDraw = DrawStatus::None;
    // A booster run cut short would otherwise leave the drawing loop sounding.
    if (audio) audio->Stop();
}

void Pen::DrawAuto() {
    autoDraw = DrawStatus::AutoDraw;
    StartDraw();
}

void Pen::DrawAutoComplete(DrawStatus status) {
    if (DrawManager::Instance) DrawManager::Instance->DeleteLine();
    autoDraw = status;
    LevelDrawFlag* level = GameManager::Instance ? GameManager::Instance->currentLevel() : nullptr;
    FlagPaintElement* e = level ? level->CurrentElement() : element();
    if (e && e->IsColorElement()) {
        Color correct = e->GetComponent<FlagPaintColor>()->correctColor;
        // PickColor makes a fresh brush and starts the pen's glide in; StartDraw below kills that
        // glide and takes over.
        if (level) level->PickColor(correct);
        currentIndex = 0;
    }
    StartDraw();
}

void Pen::OnDrawElementComplete() {
    GameManager* gm = GameManager::Instance;
    if (gm && (gm->gamePlayState() == GamePlayState::Win || gm->gamePlayState() == GamePlayState::Lose)) return;
    if (audio) audio->Stop();

    // Must come before CheckDrawNextElement, which can point the pen at the next element and reset
    // selectedColor to black for a line.
    if (FlagPaintElement* e = element()) {
        if (SpriteRenderer* sr = e->spriteRenderer()) {
            sr->SetEnabled(true);
            sr->color = e->IsColorElement() ? selectedColor : e->FinishedLineColor();
        }
        e->SetStripeVisible(false);
        if (auto* fx = e->gameObject->GetComponentInChildren<DrawEffect>()) fx->Play();
    }
    if (DrawManager::Instance) DrawManager::Instance->DeleteLine();
    if (gm && gm->currentLevel()) gm->currentLevel()->CheckDrawNextElement();

    Vector3 at = transform()->position();
    if (SimpleObjectPool* pool = SimpleObjectPool::Instance) {
        if (drawCompleteFx) pool->GetObjectFromPool(drawCompleteFx, at);
        if (!texts.empty()) {
            TextEffect* praise = texts[Random::Range(0, int(texts.size()))];
            if (praise) pool->GetObjectFromPool(praise, at);
        }
    }
    if (UserSetting::IsOn(SettingKey::Vibration)) Vibration::Vibrate(vibrateMilisecond);
}

void Pen::UpdateTapAndHoldHint() {
    GameManager* gm = GameManager::Instance;
    GameObject* hint = gm ? gm->popupTapAndHoldTutorial : nullptr;
    if (!hint) return;
    // Update stamps lastDrawTime on each frame it draws, so a stroke last drawn at 10 s brings the
    // hint up at 12 s, provided the pen is ready and not waiting for a colour.
    bool show = penState == PenState::NotDrawing && Time::time - lastDrawTime >= NOTIFY_INTERVAL;
    if (hint->activeSelf() != show) hint->SetActive(show);
}

void Pen::Update() {
    UpdateTapAndHoldHint();
    int n = int(positions.size());
    // After the last element currentIndex stays at n, and this test keeps the code below from
    // reading past the path.
    if (penState != PenState::Drawing || currentIndex >= n) return;

    float dt = Time::deltaTime;
    drawTime += dt;
    drawSpeed = DrawingMath::DrawSpeed(element() ? element()->brushSpeed : 1.0f, autoDraw, drawTime);

    Vector2 target = positions[currentIndex];
    Vector2 next = DrawingMath::MoveTowards(XY(transform()->position()), target, drawSpeed * dt);
    transform()->SetPosition({next.x, next.y, 0});
    // While heading for point 0 the pen is only reaching the start of the path, so nothing is
    // added until index 1.
    if (currentIndex >= 1 && DrawManager::Instance) DrawManager::Instance->AddPointAtPosition(next);

    // At most one point is passed per frame, so closely spaced points limit the pace whatever
    // drawSpeed says.
    if (glm::length(next - target) < DrawingMath::POINT_REACHED_DISTANCE) {
        ++currentIndex;
        if (currentIndex == n) {
            // On return, positions and currentIndex may already belong to the next element, so
            // nothing after this reads them. Clearing autoDraw afterwards ends an automatic run
            // after one element.
            OnDrawElementComplete();
            autoDraw = DrawStatus::None;
        }
    }
    lastDrawTime = Time::time;
}
