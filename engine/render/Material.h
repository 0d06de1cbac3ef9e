#pragma once
// What a mesh (or line) is drawn with: a main texture times a colour, with a texture offset and
// scale. Materials are shared assets; MeshRenderer::material() makes the renderer's own copy.
#include <memory>
#include <string>

#include "engine/render/RenderComponent.h"
#include "engine/render/Texture.h"

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    static MaterialPtr Create(TexturePtr mainTexture = nullptr, Color color = Color::White());
    MaterialPtr Copy() const;  // a new instance with the same settings, named "<name> (Instance)"

    std::string name;
    TexturePtr mainTexture;              // null: white
    Color color = Color::White();
    Vector2 mainTextureOffset{0, 0};     // added to uv after the scale
    Vector2 mainTextureScale{1, 1};
    BlendMode blend = BlendMode::Alpha;
};
