/*
 * Turns a shake request into a random offset that moves every rendered camera. Shake only stores
 * its two numbers; Update counts the time down and draws a new shakeVector, which the render hooks
 * then read. BeforeCameraRender leaves the camera's position in cameraPos for AfterCameraRender,
 * so the two must run as a pair around each render.
 */
#include "game/map/world/CameraSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void CameraSystem::Awake() {
    if (Instance) Debug::LogError("Only one InputManager allow to exist");
    Instance = this;
    preRender = Camera::onPreRender().AddListener(this, [this](Camera* cam) { BeforeCameraRender(cam); });
    postRender = Camera::onPostRender().AddListener(this, [this](Camera* cam) { AfterCameraRender(cam); });
}

void CameraSystem::OnDestroy() {
    Camera::onPreRender().RemoveListener(preRender);
    Camera::onPostRender().RemoveListener(postRender);
    // A newer instance may have taken over Instance, so it is cleared only while it still points
    // here.
    if (Instance == this) Instance = nullptr;
}

void CameraSystem::Shake(float shakeDuration, float time) {
    duration = shakeDuration;
    shakeTime = time;
}

void CameraSystem::Update() {
    shakeTime -= Time::deltaTime;
    if (shakeTime < 0) return;  // the last offset stays
    float r1 = Random::value(), r2 = Random::value(), r3 = Random::value(), r4 = Random::value();
    float sign = r4 > 0.5f ? -1.0f : 1.0f;
    float at = 1.0f / duration;
    float amplitude = at < 0 || !shakeCurve ? 0.0f : shakeCurve(std::min(1.0f, at));
    shakeVector = Vector3(r1 * shakeStrength.x, r2 * shakeStrength.y, r3 * shakeStrength.z) * sign * amplitude;
}

void CameraSystem::BeforeCameraRender(Camera* cam) {
    if (!cam || !cam->transform()) return;
    Transform* t = cam->transform();
    cameraPos[cam] = t->localPosition();
    // The world rotation alone: the columns of the world matrix without their scale.
    const Matrix4& m = t->localToWorldMatrix();
    // The shake runs along the camera's own axes. Dividing by the length keeps scale out of it,
    // and a zero-length column is skipped to avoid dividing by zero.
    Vector3 offset{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 column(m[axis]);
        float len = glm::length(column);
        if (len > 0) offset += column / len * shakeVector[axis];
    }
    t->SetLocalPosition(t->localPosition() + offset);
}

void CameraSystem::AfterCameraRender(Camera* cam) {
    auto it = cameraPos.find(cam);
    if (!cam || !cam->transform() || it == cameraPos.end()) return;
    cam->transform()->SetLocalPosition(it->second);
}
