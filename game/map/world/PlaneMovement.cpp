/*
 * Plays a flight as tweens that start one another: Move grows the plane, Turn rotates it and Fly
 * moves it, while OnMoveStart, LandingShrink and LandingSettle change its scale alongside and
 * after the move. The Flight value is copied from step to step, so each step sees what the earlier
 * ones filled in. The two end points are members instead, and Fly reads them only after the turn.
 * During take-off and the move, the plane's current scale drives the camera zoom; during the move
 * it also sets the trail width.
 */
#include "game/map/world/PlaneMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/GameManager.h"
#include "game/map/world/CameraSystem.h"
#include "game/map/world/MapCamera.h"

namespace {
// The record repairs itself with every setting present; a missing one counts as on, its default.
bool SoundOn() {
    UserData* data = GameSystem::userdata.get();
    if (!data || !data->dicSetting) return true;
    auto it = data->dicSetting->find(SettingKey::Sound);
    return it == data->dicSetting->end() || it->second;
}
Vector3 Flat(Vector3 p) { return {p.x, p.y, 0}; }
}  // namespace

void PlaneMovement::Awake() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void PlaneMovement::OnEnable() {
    if (!audioSource) return;
    audioSource->SetTime(0);
    audioSource->Stop();
}

void PlaneMovement::OnCloned(const CloneMap& map) {
    map.RemapInPlace(_cameraMovement);
    map.RemapInPlace(_lineRenderer);
    map.RemapInPlace(_smoke);
    audioSource = nullptr;  // the copy finds its own
}

float PlaneMovement::FlyTime(float distance) {
    // Linear in the distance up to the cap: 75 units give 1.5 + 1.7 * 0.5 = 2.35 seconds, and 300
    // units still give 3.2.
    return MIN_FLY_TIME + (MAX_FLY_TIME - MIN_FLY_TIME) * std::min(distance / MAX_DISTANCE, 1.0f);
}

float PlaneMovement::Heading(Vector2 from, Vector2 to) {
    // Counted anticlockwise from the positive x axis: a destination straight up gives 90, one
    // straight left 180. The factor turns radians into degrees.
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

// A uniform scale s gives s * sqrt(3), so the take-off scale of 3 asks the camera for a size of
// about 5.2.
float PlaneMovement::ScaleMagnitude() const { return glm::length(transform()->localScale()); }

void PlaneMovement::InitTransform(Vector3 position, float sizeCurrent) {
    Transform* t = transform();
    t->SetPosition({position.x, position.y, t->position().z});
    t->SetLocalScale(Vector3(sizeCurrent * 0.2f));
}

void PlaneMovement::Move(Transform* startTransform, Transform* endTransform, float sizeNext) {
    if (!startTransform || !endTransform) return;
    Vector3 s = startTransform->position(), e = endTransform->position();
    _startPosition = {s.x, s.y};
    _endPosition = {e.x, e.y};
    Flight f;
    f.sizeNext = sizeNext;
    // Without a child the handle stays empty, and the later shadow steps are skipped.
    if (transform()->childCount() > 0) f.shadowPlane = transform()->GetChild(0);
    f.angle = Heading(_startPosition, _endPosition);

    DOScale(transform(), TAKE_OFF_SCALE, PLANE_SCALE_TIME_START_FLYTING)
        .SetDelay(TAKE_OFF_DELAY)
        .SetEase(Ease::OutCubic)
        .SetLink(this)
        .OnUpdate([this] {
            if (_cameraMovement) _cameraMovement->ScaleToSize(ScaleMagnitude());
        })
        .OnComplete([this, f] { Turn(f); });
}

// A plane drawn pointing up faces the destination at angle - 90.
void PlaneMovement::Turn(Flight f) {
    DORotate(transform(), {0, 0, f.angle - 90}, ROTATE_TIME, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .SetLink(this)
        .OnStart([this] {
            if (_cameraMovement) _cameraMovement->SetPosition(transform());
        })
        .OnComplete([this, f] { Fly(f); });
}

void PlaneMovement::Fly(Flight f) {
    StartFlyingSound();
    // Has to be set before the lambdas below are made, because they capture f by value and the
    // scale steps divide up this time.
    f.flytime = FlyTime(glm::length(_endPosition - _startPosition));
    if (GameManager* gm = GameManager::Instance; gm && gm->popupVisitNewCountry)
        gm->popupVisitNewCountry->SetActive(true);
    // The target's z is 0, so the plane's own z also eases to 0 on the way.
    Vector3 end{_endPosition.x, _endPosition.y, 0};
    DOMove(transform(), end, f.flytime)
        .SetEase(Ease::InOutSine)
        .SetLink(this)
        .OnStart([this, f] { OnMoveStart(f); })
        .OnUpdate([this] { OnMoveStep(); })
        .OnComplete([this, end] {
            if (_cameraMovement) _cameraMovement->EndFlying(end);
        });
}

// Starts the first of three scale steps, each lasting half the flight time. With a flight of 2
// seconds the plane grows for 1 second and shrinks for 1 second as it arrives, then LandingSettle
// takes another second after the move has ended.
void PlaneMovement::OnMoveStart(Flight f) {
    DOScale(transform(), transform()->localScale() * 2.0f, f.flytime * 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLink(this)
        .OnStart([this, f] {
            if (Transform* shadow = f.shadowPlane.Get()) {
                // Halving the shadow and pushing it outwards makes the plane look higher;
                // LandingSettle doubles it again, back to its size before the flight.
                DOScale(shadow, shadow->localScale() * 0.5f, SHADOW_TIME).SetLink(this);
                DOLocalMove(shadow, {0.3f, -0.3f, 0}, SHADOW_TIME).SetLink(this);
            }
            PlaySmoke();
        })
        .OnComplete([this, f] { LandingShrink(f); });
    if (CameraSystem* shake = CameraSystem::Instance) {
        shake->duration = SHAKE_TIME;
        shake->shakeTime = SHAKE_TIME;
    }
    if (_lineRenderer) {
        _lineRenderer->SetPositionCount(2);
        // The trail is a line of two points: this one stays at the departure while OnMoveStep
        // drags the other along with the plane.
        _lineRenderer->SetPosition(0, Flat(transform()->position()));
    }
}

void PlaneMovement::OnMoveStep() {
    float scale = ScaleMagnitude();
    if (_cameraMovement) _cameraMovement->ScaleToSize(scale);
    if (_lineRenderer) {
        _lineRenderer->SetPosition(1, Flat(transform()->position()));
        // The cap takes effect from a magnitude of 2: 1.5 gives a width of 0.15, while 5.2 would
        // give 0.52 and is held at 0.2.
        _lineRenderer->widthMultiplier = std::min(scale * 0.1f, TRAIL_WIDTH_MAX);
    }
    if (_cameraMovement) _cameraMovement->SetPosition(transform());
}

void PlaneMovement::LandingShrink(Flight f) {
    // The plane first shrinks to a little more than its final scale: for a sizeNext of 4 it goes
    // to 1.2 here, and LandingSettle then brings it to the 0.8 stored in endSize.
    f.endSize = Vector3(f.sizeNext * 0.2f);
    DOScale(transform(), f.sizeNext * 0.3f, f.flytime * 0.5f)
        .SetLink(this)
        .OnComplete([this, f] { LandingSettle(f); });
}

void PlaneMovement::LandingSettle(Flight f) {
    DOScale(transform(), f.endSize, f.flytime * 0.5f).SetLink(this).OnComplete([this] { PlaySmoke(); });
    if (Transform* shadow = f.shadowPlane.Get()) {
        DOScale(shadow, shadow->localScale() * 2.0f, SHADOW_TIME).SetLink(this);
        DOLocalMove(shadow, {0.1f, -0.1f, 0}, SHADOW_TIME).SetLink(this);
    }
}

void PlaneMovement::PlaySmoke() {
    if (_smoke) _smoke->Play();
}

void PlaneMovement::StartFlyingSound() {
    if (!audioSource || !SoundOn()) return;
    Tween::Kill(audioSource);  // a fade-out still running would fight the new fade-in
    // Silenced before Play, so the fade-in starts from nothing.
    audioSource->SetVolume(0);
    audioSource->SetTime(0);
    audioSource->Play();
    DOFade(audioSource, PLANE_SOUND_VOLUMNE, SOUND_FADE_IN_TIME).SetLink(this);
}

void PlaneMovement::StopFlyingSound() {
    if (!audioSource || !SoundOn()) return;
    // Ends a fade-in that may still be running; the volume is then set to full, so the fade-out
    // starts from the same level however short the flight was. The source stops only once that
    // fade is complete.
    Tween::Kill(audioSource);
    audioSource->SetVolume(PLANE_SOUND_VOLUMNE);
    AudioSource* source = audioSource;
    DOFade(source, 0, SOUND_FADE_OUT_TIME).SetLink(this).OnComplete([source] { source->Stop(); });
}
