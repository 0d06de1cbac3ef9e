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

    Vector2 size() const { return {pixelRect.width / ppu, pixelRect.height / ppu}; }  // world units
    // Local-space corners in world units relative to the pivot.
    Vector2 localMin() const { return {-pivotNorm.x * size().x, -pivotNorm.y * size().y}; }
    Vector2 localMax() const { return localMin() + size(); }
    Rect uvRect() const;  // 0..1 texture coordinates
    // Alpha (0..1) of the texel under a local point; 0 outside the rect.
    float AlphaAtLocal(Vector2 local) const;

private:
    TexturePtr tex;
    Rect pixelRect;
    Vector2 pivotNorm{0.5f, 0.5f};
    float ppu = DEFAULT_PIXELS_PER_UNIT;
};
