#pragma once
// A picture of the pack as a content-store asset: the store keeps Objects, textures are shared
// pointers, so this holds one for the run. Register() teaches a store to load ".png" this way.
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

class ContentStore;

class TextureAsset final : public Object {
public:
    explicit TextureAsset(TexturePtr t) : texture(std::move(t)) {}

    TexturePtr texture;  // never null

    static void Register(ContentStore& store);
};
