/*
 * Builds the mesh of a sprite or plain rectangle. PopulateMesh takes the rect from DrawingRect,
 * picks an outline in unit coordinates, and maps each point to both a position and a texture
 * coordinate, so a partial fill cuts the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/detail/FillGeometry.h"

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!sprite || !rt) return;
    rt->SetSizeDelta(sprite->rect().size());
}

Rect Image::DrawingRect() const {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    // A missing RectTransform gives a zero height and returns here, so rt can be used below
    // without a check.
    if (!preserveAspect || !sprite || sprite->rect().height <= 0 || r.height <= 0) return r;
    float spriteRatio = sprite->rect().width / sprite->rect().height;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // The rect is too wide, so the width shrinks: a square sprite in 200 × 100 becomes 100 wide,
    // and pivot 0.5 moves it right by 50.
    if (rectRatio > spriteRatio) {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh, float groupAlpha) {
    if (!transform()) return;
    Color c = color * tint();
    c.a *= groupAlpha;
    if (c.a <= 0) return;
    Rect r = DrawingRect();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    TexturePtr tex = sprite ? sprite->texture() : nullptr;
    const Matrix4& m = transform()->localToWorldMatrix();
    auto vertex = [&](Vector2 unit) {
        Vector2 local = r.min() + unit * r.size();
        Vector4 world = m * Vector4(local, 0, 1);
        return UIVertex{{world.x, world.y}, uv.min() + unit * uv.size(), c};
    };
    std::vector<Vector2> shape;
    if (type == Type::Simple) shape = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    else if (fillMethod == FillMethod::Radial360) shape = detail::RadialFill(fillOrigin, fillAmount, fillClockwise);
    else shape = detail::LinearFill(fillMethod == FillMethod::Horizontal, fillOrigin, fillAmount);
    // Fewer than three points enclose no area, so there is nothing to draw.
    if (shape.size() < 3) return;
    std::vector<UIVertex> verts;
    verts.reserve(shape.size());
    for (Vector2 p : shape) verts.push_back(vertex(p));
    if (verts.size() == 4) mesh.AddQuad(tex, verts.data());
    else mesh.AddFan(tex, verts);
}

void Image::Describe(nlohmann::json& out) const {
    Graphic::Describe(out);
    if (sprite) out["sprite"] = sprite->name;
    if (type == Type::Filled) out["fillAmount"] = fillAmount;
}
