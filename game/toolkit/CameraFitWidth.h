#pragma once
// Keeps the view 2 x ratio world units wide whatever the screen's shape. With maxAspect set, a
// window wider than that shape keeps those units across a centred column of it, and shows more
// of the world to the sides.
#include "engine/core/Component.h"

class Camera;

class CameraFitWidth : public ComponentT<CameraFitWidth> {
public:
    float ratio = 1;       // half the visible width, world units
    float maxAspect = 0;   // widest width / height the ratio spans; 0 = the whole screen
    Camera* cam = nullptr;  // the camera on the same object, found when created

    // orthographicSize = ratio x screen height / screen width (the column's width when the screen
    // is wider). Also called by the level camera after each zoom, and again when the screen
    // changes size.
    void UpdateRatio();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    int fittedWidth = 0, fittedHeight = 0;  // the screen the size was last fitted to
};
