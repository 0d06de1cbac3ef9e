/*
 * Turns a pixel rectangle of a texture into world-unit geometry and 0..1 texture coordinates, and
 * looks up alpha inside that same rectangle. The short Create forwards to the full one, which
 * derives size, lower corner and uv once.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"

SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Debug::LogWarning("Sprite::Create: no texture; the sprite will draw white");
    }
    if (pixelsPerUnit <= 0) {
        Debug::LogWarning("Sprite::Create: pixelsPerUnit must be > 0, using 100");
        pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    }
    auto s = std::make_shared<Sprite>();
    s->tex = std::move(texture);
    s->pixelRect = rect;
    s->pivotNorm = pivot;
    s->ppu = pixelsPerUnit;
    if (s->tex) s->name = s->tex->name;
    s->worldSize = {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
    // A 200x100 rect at 100 pixels per unit is 2x1 units, so pivot (0.5, 0.5) puts the lower
    // corner at (-1, -0.5).
    s->cornerMin = {-pivot.x * s->worldSize.x, -pivot.y * s->worldSize.y};
    if (s->tex) {
        float tw = float(s->tex->width()), th = float(s->tex->height());
        s->uv = {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
    }
    return s;
}

SpritePtr Sprite::Create(TexturePtr texture) {
    Rect r = texture ? Rect(0, 0, float(texture->width()), float(texture->height())) : Rect(0, 0, 1, 1);
    return Create(std::move(texture), r);
}

float Sprite::AlphaAtLocal(Vector2 local) const {
    Vector2 lo = localMin(), sz = size();
    if (sz.x <= 0 || sz.y <= 0) return 0;
    float fx = (local.x - lo.x) / sz.x, fy = (local.y - lo.y) / sz.y;
    // The upper edges are outside: fx = 1 would name the first texel past the rect, which may
    // belong to a neighbouring picture.
    if (fx < 0 || fy < 0 || fx >= 1 || fy >= 1) return 0;
    if (!tex) return 1;
    int px = int(std::floor(pixelRect.x + fx * pixelRect.width));
    int py = int(std::floor(pixelRect.y + fy * pixelRect.height));
    return tex->GetAlpha(px, py) / 255.0f;
}
