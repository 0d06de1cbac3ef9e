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
    cam->orthographicSize = ratio * static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
}
