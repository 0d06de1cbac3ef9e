#pragma once
// Keeps the view 2 x ratio world units wide whatever the screen's shape.
#include "engine/core/Component.h"

class Camera;

class CameraFitWidth : public ComponentT<CameraFitWidth> {
public:
    float ratio = 1;       // half the visible width, world units
    Camera* cam = nullptr;  // the camera on the same object, found when created

    // orthographicSize = ratio x screen height / screen width. Also called by the level camera
    // after each zoom.
    void UpdateRatio();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
};
