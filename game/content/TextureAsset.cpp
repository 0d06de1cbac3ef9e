#include "game/content/TextureAsset.h"

#include <SDL_image.h>

#include "engine/content/ContentStore.h"

TexturePtr TextureAsset::Decode(std::string_view bytes, const std::string& key, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        if (error) *error = key + ": not a picture: " + IMG_GetError();
        return nullptr;
    }
    TexturePtr texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        if (error) *error = key + ": the picture could not become a texture";
        return nullptr;
    }
    // Pack pictures are drawn, never painted: masks keep one or two channels instead of four.
    texture->Compact();
    return texture;
}

void TextureAsset::Register(ContentStore& store) {
    store.RegisterLoader(".png", [](AssetSource& src, LoadContext&, std::string* error) -> std::unique_ptr<Object> {
        std::string_view bytes;
        if (!src.ReadBytes(bytes, error)) return nullptr;
        TexturePtr texture = Decode(bytes, src.key, error);
        if (!texture) return nullptr;
        return std::make_unique<TextureAsset>(std::move(texture));
    });
}
