#pragma once
// Camera shake. The offset is added to each camera just before it renders and taken off just
// after, so only what is drawn shakes; the cameras' own positions never change.
#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class Camera;

class CameraSystem : public ComponentT<CameraSystem> {
public:
    static inline CameraSystem* Instance = nullptr;  // the newest shake service

    std::map<Camera*, Vector3> cameraPos;     // local positions saved before each render
    Vector3 shakeStrength{0.1f, 0.1f, 0.1f};  // world units, per axis
    // Amplitude over [0, 1]; sampled at min(1, 1 / duration).
    std::function<float(float)> shakeCurve = [](float) { return 1.0f; };
    float duration = 0;   // seconds of the current shake
    float shakeTime = 0;  // seconds left; below 0 the shake is over
    Vector3 shakeVector{0, 0, 0};

    void Shake(float duration, float time);

    // What the render hooks do; public so a camera can be shaken without a renderer.
    void BeforeCameraRender(Camera* cam);
    void AfterCameraRender(Camera* cam);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    ListenerId preRender, postRender;
};
