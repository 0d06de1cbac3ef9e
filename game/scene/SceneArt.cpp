#include "game/scene/SceneArt.h"

#include <filesystem>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "game/content/TextureAsset.h"

TexturePtr SceneArt::TextureOf(const std::string& name) {
    // A name with a folder is a pack key as it stands (a background's picture).
    const bool isKey = name.find('/') != std::string::npos;
    std::string key = isKey ? name : "ui/" + name + ".png";
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    if (auto* loaded = dynamic_cast<TextureAsset*>(store.Find(key))) return pictures[key] = loaded->texture;
    const std::string path = (std::filesystem::path(store.root()) / key).string();
    PictureReadAhead::ReadPtr read;
    if (TexturePtr t = PictureReadAhead::Deferred(key, path, &read)) {
        reads.emplace_back(t, std::move(read));
        return pictures[key] = t;
    }
    // No readable header: the store says why (and a broken picture fails here, as it always did).
    std::string error;
    auto* asset = store.LoadNow<TextureAsset>(key, &error);
    if (!asset) {
        Debug::LogWarning("Scene art " + key + " is missing (" + error + "); rebuild the content pack (target content_pack)" +
                          (isKey ? std::string() : " so content/ui/" + name + ".svg lands in it"));
        return nullptr;
    }
    return pictures[key] = asset->texture;
}

SceneArt::~SceneArt() { PictureReadAhead::HandOver(reads); }

SpritePtr SceneArt::SpriteOf(const std::string& name, float pixelsPerUnit, Vector2 pivot) {
    TexturePtr t = TextureOf(name);
    if (!t) return nullptr;
    SpritePtr s = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), pivot, pixelsPerUnit);
    s->name = name.find('/') != std::string::npos ? name : "ui/" + name + ".png";
    return s;
}
