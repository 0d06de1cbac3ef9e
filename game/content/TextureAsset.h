#pragma once
// A picture of the pack as a content-store asset: the store keeps Objects, textures are shared
// pointers, so this holds one for the run. Register() teaches a store to load ".png" this way.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

class ContentStore;

class TextureAsset final : public Object {
public:
    explicit TextureAsset(TexturePtr t) : texture(std::move(t)) {}

    TexturePtr texture;  // never null

    static void Register(ContentStore& store);  // also sets up the PNG decoder for Decode on any thread
    // A pack picture's file bytes as the store's loader makes them into a texture; null with
    // `error` set when they are no picture. Touches no GL and no store, so any thread may call it.
    static TexturePtr Decode(std::string_view bytes, const std::string& key, std::string* error);
    // Reads the picture `key` again from the file at `path`, for Texture::SetSource.
    static Texture::Source FileSource(std::string key, std::string path);
};
