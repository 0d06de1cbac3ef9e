/*
 * Fits the camera's orthographic size to the screen's shape on creation, and again in LateUpdate
 * when the screen size differs from the one last fitted.
 */
#include "game/toolkit/CameraFitWidth.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

void CameraFitWidth::Awake() {
    cam = GetComponent<Camera>();
    UpdateRatio();
}

void CameraFitWidth::OnCloned(const CloneMap& map) { map.RemapInPlace(cam); }

void CameraFitWidth::UpdateRatio() {
    if (!cam) {
        Debug::LogWarning("CameraFitWidth: no camera on " + (gameObject ? gameObject->name : name));
        return;
    }
    fittedWidth = Screen::width();
    fittedHeight = Screen::height();
    float w = static_cast<float>(fittedWidth), h = static_cast<float>(fittedHeight);
    // With ratio 5, maxAspect 0.5 and a 1920 x 1080 screen, w drops to 540 and the size becomes 5
    // x 1080 / 540 = 10.
    if (maxAspect > 0 && w > h * maxAspect) w = h * maxAspect;
    cam->orthographicSize = ratio * h / w;
}

void CameraFitWidth::LateUpdate() {
    if (Screen::width() != fittedWidth || Screen::height() != fittedHeight) UpdateRatio();
}
