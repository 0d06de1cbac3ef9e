#pragma once
// The level camera: a fixed visible width through the camera-fit component, a small zoom-in at
// level start and back out on a win. Set cameraFitWidth before the object wakes: the camera's
// position is taken then, as the one ResetZoomAndPosition returns to.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/GameSeams.h"

class CameraFitWidth;

class CameraManager : public ComponentT<CameraManager>, public ILevelCamera {
public:
    static inline CameraManager* Instance = nullptr;
    static constexpr float ZOOM_TIME = 1;  // seconds

    float startZoom = 3;   // normal framing: half the visible width, world units
    float bigZoom = 2.5f;  // zoomed in, same unit
    CameraFitWidth* cameraFitWidth = nullptr;
    float originalRatio = 0;
    Vector3 originalPosition{0};

    void ZoomIn() override;
    void ZoomOut();
    void ResetZoomAndPosition();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ZoomTo(float ratio);
    Handle<CameraFitWidth> fitHandle;  // the camera-fit component last used, checked before use at teardown
    Provide<ILevelCamera> provideCamera{this};
};
