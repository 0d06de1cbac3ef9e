#include "game/content/TextureAsset.h"

#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "engine/content/ContentStore.h"
#include "engine/render/TextureResidency.h"
#include "game/content/PictureReadAhead.h"

namespace {
// How the picture is read again after its pixels were let go: from its file, or, for a built-in
// resource, from a copy of its (compressed) bytes. A file's picture may have been read ahead.
Texture::Source SourceOf(const AssetSource& src, std::string_view bytes) {
    if (src.embedded())
        return [key = src.key, copy = std::string(bytes)](std::string* error) { return TextureAsset::Decode(copy, key, error); };
    return TextureAsset::FileSource(src.key, src.path);
}
}  // namespace

Texture::Source TextureAsset::FileSource(std::string key, std::string path) {
    return [key = std::move(key), path = std::move(path)](std::string* error) -> TexturePtr {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        if (!(in && ss << in.rdbuf())) {
            if (error) *error = "cannot read " + path;
            return nullptr;
        }
        const std::string text = ss.str();  // not view(): the web toolchain's library lacks it
        return Decode(text, key, error);
    };
}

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
    texture->WorkOutFill();  // on the decoding thread, which is often not the one that draws
    return texture;
}

void TextureAsset::Register(ContentStore& store) {
    // The PNG decoder is set up here, on the main thread, before any worker decodes a picture:
    // SDL_image would otherwise set it up on first use, from whichever thread comes first.
    IMG_Init(IMG_INIT_PNG);
    store.RegisterLoader(".png", [](AssetSource& src, LoadContext&, std::string* error) -> std::unique_ptr<Object> {
        std::string_view bytes;
        TexturePtr texture = src.embedded() ? nullptr : PictureReadAhead::TakeByPath(src.path);
        if (!texture) {
            if (!src.ReadBytes(bytes, error)) return nullptr;
            texture = Decode(bytes, src.key, error);
            if (!texture) return nullptr;
        }
        texture->SetSource(SourceOf(src, bytes));
        if (TextureResidency* residency = TextureResidency::Current()) residency->Track(texture);
        return std::make_unique<TextureAsset>(std::move(texture));
    });
}
