/*
 * Converts points between world, viewport and screen space for a 2D orthographic camera, and keeps
 * each camera listed in the render module that was current when it was made. Screen to world goes
 * through the viewport: pixelRect turns pixels into 0 to 1, and the inverse view-projection turns
 * those into world units. main picks from the sorted list that allCameras builds.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/detail/RenderModule.h"

namespace {
void Join(Camera* c, detail::RenderModule*& module) {
    // Remembered so that the destructor leaves the list this camera joined, even if another module
    // is current by then.
    module = detail::RenderModule::Current();
    if (module) module->cameras.push_back(c);
}

// Listeners added with no world never fire; said once, so the mistake is seen.
Event<Camera*>& NoWorldEvent(const char* which) {
    static Event<Camera*> none;
    // One flag serves both events, so only the first one asked for is named in the log.
    static bool told = false;
    if (!told) {
        told = true;
        Debug::LogWarning(std::string("Camera::") + which + ": no world; its listeners never fire");
    }
    return none;
}
}  // namespace

Camera::Camera() { Join(this, module); }
Camera::Camera(const Camera& o)
    : ComponentT(o), orthographicSize(o.orthographicSize), depth(o.depth), cullingMask(o.cullingMask),
      backgroundColor(o.backgroundColor), clearFlags(o.clearFlags), rect(o.rect) {
    // module is not copied from o: the copy needs its own entry in the list.
    Join(this, module);
}
Camera::~Camera() {
    if (module) std::erase(module->cameras, this);
}

Event<Camera*>& Camera::onPreRender() {
    auto* m = detail::RenderModule::Current();
    return m ? m->preRender : NoWorldEvent("onPreRender");
}
Event<Camera*>& Camera::onPostRender() {
    auto* m = detail::RenderModule::Current();
    return m ? m->postRender : NoWorldEvent("onPostRender");
}

RectInt Camera::pixelRect() const {
    float sw = float(Screen::width()), sh = float(Screen::height());
    Rect r = rect;
    // Clamping the edges cuts off what hangs outside the screen: x -0.25 with width 0.5 covers 0
    // to 0.25.
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    RectInt p;
    p.x = int(std::lround(x0 * sw));
    p.y = int(std::lround(y0 * sh));
    // Subtracting rounded edges lets neighbouring rects meet exactly: two halves of a 541 pixel
    // screen get 271 and 270. The minimum of 1 keeps aspect() and ScreenToViewportPoint from
    // dividing by zero.
    p.width = std::max(1, int(std::lround(x1 * sw)) - p.x);
    p.height = std::max(1, int(std::lround(y1 * sh)) - p.y);
    return p;
}

float Camera::aspect() const {
    RectInt p = pixelRect();
    return float(p.width) / float(p.height);
}

Matrix4 Camera::worldToCameraMatrix() const {
    Vector3 pos = transform() ? transform()->position() : Vector3(0);
    float rz = transform() ? transform()->eulerAngles().z * Mathf::Deg2Rad : 0.0f;
    // The view undoes the camera's pose. glm multiplies on the right, so the translation added
    // last acts on a point first, then the rotation by -rz.
    Matrix4 m = glm::rotate(Matrix4(1.0f), -rz, Vector3(0, 0, 1));
    return glm::translate(m, Vector3(-pos.x, -pos.y, 0));  // 2D: depth plays no part
}

Matrix4 Camera::projectionMatrix() const {
    // Half the visible height: size 5 at aspect 0.5 shows 10 units by 5. The tiny fallback avoids
    // a division by zero in glm::ortho.
    float h = orthographicSize > 0 ? orthographicSize : 1e-4f;
    float w = h * aspect();
    return glm::ortho(-w, w, -h, h, -1.0f, 1.0f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // World z bypasses the matrix and is returned as the offset from the camera's z, which
    // ViewportToWorldPoint adds back.
    Vector4 clip = viewProjectionMatrix() * Vector4(world.x, world.y, 0, 1);
    float camZ = transform() ? transform()->position().z : 0.0f;
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, world.z - camZ};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    Matrix4 inv = glm::inverse(viewProjectionMatrix());
    Vector4 w = inv * Vector4(vp.x * 2 - 1, vp.y * 2 - 1, 0, 1);
    float camZ = transform() ? transform()->position().z : 0.0f;
    return {w.x, w.y, camZ + vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    RectInt p = pixelRect();
    return {(s.x - p.x) / float(p.width), (s.y - p.y) / float(p.height), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    RectInt p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    auto* m = detail::RenderModule::Find();
    if (!m) return out;
    for (Camera* c : m->cameras)
        if (c->IsActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        // Lowest depth first; the instance id gives cameras of equal depth a fixed order.
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

Camera* Camera::main() {
    auto cams = allCameras();
    for (Camera* c : cams)
        if (c->gameObject && c->gameObject->tag == "MainCamera") return c;
    // With no active camera tagged MainCamera, the one of lowest depth serves; null when none is
    // active.
    return cams.empty() ? nullptr : cams.front();
}

void Camera::Describe(nlohmann::json& out) const {
    // Rounded as a double to four decimals, so a float 5.4 is reported as 5.4 and not 5.400000095.
    out["orthographicSize"] = std::round(double(orthographicSize) * 10000.0) / 10000.0;
    out["depth"] = depth;
    out["cullingMask"] = cullingMask;
    RectInt p = pixelRect();
    out["pixelRect"] = {p.x, p.y, p.width, p.height};
}
