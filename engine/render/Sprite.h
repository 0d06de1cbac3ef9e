#pragma once
// A rectangle of a texture placed in world units: size = rect / pixelsPerUnit, the pivot (0..1 of
// the rect) sits at the object's origin.
#include <memory>
#include <string>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0f;

    // rect in texture pixels, origin bottom-left; pivot 0..1 of the rect.
    static SpritePtr Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);
    static SpritePtr Create(TexturePtr texture);  // the whole texture, centred

    std::string name;
    const TexturePtr& texture() const { return tex; }
    const Rect& rect() const { return pixelRect; }
    Vector2 pivot() const { return pivotNorm; }
    float pixelsPerUnit() const { return ppu; }

    Vector2 size() const { return worldSize; }  // world units
    // Local-space corners in world units relative to the pivot.
    Vector2 localMin() const { return cornerMin; }
    Vector2 localMax() const { return cornerMin + worldSize; }
    const Rect& uvRect() const { return uv; }  // 0..1 texture coordinates
    // Alpha (0..1) of the texel under a local point; 0 outside the rect.
    float AlphaAtLocal(Vector2 local) const;

private:
    TexturePtr tex;
    Rect pixelRect;
    Vector2 pivotNorm{0.5f, 0.5f};
    float ppu = DEFAULT_PIXELS_PER_UNIT;
    // Derived once in Create: every drawn quad reads them.
    Vector2 worldSize{0, 0}, cornerMin{0, 0};
    Rect uv{0, 0, 1, 1};
};
