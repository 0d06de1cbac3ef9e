#pragma once
// The map's plane: takes off from the country just drawn, turns to the next one, flies there while
// driving the map camera, and lands scaled to the destination. One chain of tweens, each started
// by the end of the one before; nothing runs per frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class AudioSource;
class LineRenderer;
class MapCamera;
class ParticleSystem;
class Transform;

class PlaneMovement : public ComponentT<PlaneMovement> {
public:
    static constexpr float PLANE_SCALE_TIME_START_FLYTING = 1.0f;  // seconds of the take-off growth
    static constexpr float ROTATE_TIME = 0.6f;                     // seconds of the turn
    static constexpr float MAX_DISTANCE = 150;                     // world units
    static constexpr float MIN_FLY_TIME = 1.5f;                    // seconds at distance 0
    static constexpr float MAX_FLY_TIME = 3.2f;                    // seconds at MAX_DISTANCE and beyond
    static constexpr float PLANE_SOUND_VOLUMNE = 0.5f;
    static constexpr float TAKE_OFF_DELAY = 1.0f;       // seconds before the growth
    static constexpr float TAKE_OFF_SCALE = 3.0f;
    static constexpr float SHADOW_TIME = 1.0f;          // seconds of each shadow move
    static constexpr float SOUND_FADE_IN_TIME = 1.0f;
    static constexpr float SOUND_FADE_OUT_TIME = 3.0f;
    static constexpr float SHAKE_TIME = 0.5f;           // seconds of camera shake at the move start
    static constexpr float TRAIL_WIDTH_MAX = 0.2f;      // width multiplier cap

    MapCamera* _cameraMovement = nullptr;  // set in the scene
    LineRenderer* _lineRenderer = nullptr;  // trail; set in the scene
    Vector2 _startPosition{0, 0};
    Vector2 _endPosition{0, 0};
    ParticleSystem* _smoke = nullptr;     // set in the scene
    AudioSource* audioSource = nullptr;   // engine sound; looked up on this object when not set

    void InitTransform(Vector3 position, float sizeCurrent);
    void Move(Transform* startTransform, Transform* endTransform, float sizeNext);
    void StartFlyingSound();
    void StopFlyingSound();

    static float FlyTime(float distance);             // seconds
    static float Heading(Vector2 from, Vector2 to);   // degrees, atan2 of the way
    float ScaleMagnitude() const;                     // length of the local scale vector

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Flight {
        float angle = 0;          // heading, degrees
        Handle<Transform> shadowPlane;  // the plane's first child
        float sizeNext = 0;       // destination's sizeCountry
        float flytime = 0;        // seconds
        Vector3 endSize{0, 0, 0};
    };
    void Turn(Flight f);
    void Fly(Flight f);
    void OnMoveStart(Flight f);
    void OnMoveStep();
    void LandingShrink(Flight f);
    void LandingSettle(Flight f);
    void PlaySmoke();
};
