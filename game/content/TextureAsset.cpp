/*
 * Decodes the bytes of a pack picture into a surface, then into a texture, and wraps that in an
 * asset; a step that fails ends the load with null.
 */
#include "game/content/TextureAsset.h"

#include <SDL_image.h>

#include "engine/content/ContentStore.h"

void TextureAsset::Register(ContentStore& store) {
    store.RegisterLoader(".png", [](AssetSource& src, LoadContext&, std::string* error) -> std::unique_ptr<Object> {
        std::string_view bytes;
        if (!src.ReadBytes(bytes, error)) return nullptr;
        // SDL reads these bytes in place without copying them, so they must stay valid until
        // IMG_Load_RW returns.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes IMG_Load_RW close rw on failure too, which leaves only the surface to free.
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) {
            if (error) *error = src.key + ": not a picture: " + IMG_GetError();
            return nullptr;
        }
        TexturePtr texture = Texture::FromSurface(surface);
        SDL_FreeSurface(surface);
        if (!texture) {
            if (error) *error = src.key + ": the picture could not become a texture";
            return nullptr;
        }
        // Pack pictures are drawn, never painted: masks keep one or two channels instead of four.
        texture->Compact();
        return std::make_unique<TextureAsset>(std::move(texture));
    });
}
