#include "game/gameplay/camera/CameraManager.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/toolkit/CameraFitWidth.h"

void CameraManager::Awake() {
    Instance = this;
    originalRatio = startZoom;
    fitHandle = cameraFitWidth;
    if (cameraFitWidth) originalPosition = cameraFitWidth->transform()->position();
    else Debug::LogWarning("CameraManager: no camera-fit component set");
}

void CameraManager::Start() {
    if (!cameraFitWidth) return;
    cameraFitWidth->ratio = startZoom;
    cameraFitWidth->UpdateRatio();
}

void CameraManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The camera may already be gone when the scene is torn down: only a live one is touched.
    if (CameraFitWidth* fit = fitHandle.Get()) Tween::Kill(fit);
}

void CameraManager::OnCloned(const CloneMap& map) { map.RemapInPlace(cameraFitWidth); }

void CameraManager::ZoomIn() { ZoomTo(bigZoom); }
void CameraManager::ZoomOut() { ZoomTo(startZoom); }

// One zoom at a time: the new one starts from wherever the running one has got to.
void CameraManager::ZoomTo(float ratio) {
    CameraFitWidth* fit = cameraFitWidth;
    if (!fit) {
        Debug::LogWarning("CameraManager: no camera-fit component set");
        return;
    }
    fitHandle = fit;
    Tween::Kill(fit);
    Tween::To([fit] { return fit->ratio; },
              [fit](float r) {
                  fit->ratio = r;
                  fit->UpdateRatio();
              },
              ratio, ZOOM_TIME)
        .SetEase(Ease::OutSine)
        .SetTarget(fit);
}

void CameraManager::ResetZoomAndPosition() {
    CameraFitWidth* fit = cameraFitWidth;
    if (!fit) return;
    Tween::Kill(fit);  // a zoom still running would undo the reset
    fit->transform()->SetPosition(originalPosition);
    fit->ratio = originalRatio;
    fit->UpdateRatio();
}
