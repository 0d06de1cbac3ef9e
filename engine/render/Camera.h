#pragma once
// Orthographic camera. It looks down +z from its transform (position and z rotation) and draws
// the renderers whose GameObject::layer bit is set in cullingMask. Cameras draw in depth order
// (lower first); each clears what clearFlags says inside its viewport rect.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/Rect.h"

namespace detail {
class RenderModule;
}

enum class CameraClearFlags { SolidColor, Depth, Nothing };  // Depth and Nothing keep the colour below

class Camera : public ComponentT<Camera>, public ISnapshotSource {
public:
    Camera();
    Camera(const Camera& o);
    ~Camera() override;

    float orthographicSize = 5;          // half the visible height, world units, > 0
    float depth = 0;                     // draw order among cameras, lower first
    uint32_t cullingMask = 0xffffffffu;  // bit i draws objects of layer i
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0, 0, 1, 1};  // viewport, fractions of the screen, origin bottom-left

    const char* SnapshotKey() const override { return "Camera"; }
    void Describe(nlohmann::json& out) const override;

    RectInt pixelRect() const;  // viewport in screen pixels
    int pixelWidth() const { return pixelRect().width; }
    int pixelHeight() const { return pixelRect().height; }
    float aspect() const;  // viewport width / height

    Matrix4 worldToCameraMatrix() const;  // position and z rotation, no scale
    Matrix4 projectionMatrix() const;     // to clip space
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen points are pixels, origin bottom-left; viewport points are 0..1 of the camera rect.
    // z of a screen/viewport point is the distance in front of the camera (world z = camera z + z).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // Of the current world: the enabled camera tagged "MainCamera", else the enabled one with the
    // lowest depth; null if none.
    static Camera* main();
    // The current world's enabled cameras in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();

    // Raised by the renderer around each camera's pass of the current world. A listener may move
    // the camera for the drawing only (a shake) and put it back after; the pass uses the
    // placement seen after onPreRender.
    static Event<Camera*>& onPreRender();
    static Event<Camera*>& onPostRender();

private:
    friend class detail::RenderModule;
    detail::RenderModule* module = nullptr;  // of the world it was made in; null without one
};
