#include "game/scene/SceneArt.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/render/TextureResidency.h"
#include "game/content/TextureAsset.h"

namespace {
// Width and height from a PNG's header (signature, then the IHDR chunk); false when it is none.
bool PngSize(const std::string& path, int& width, int& height) {
    unsigned char b[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be = [&](int at) { return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]; };
    const uint32_t w = be(16), h = be(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = int(w);
    height = int(h);
    return true;
}
}  // namespace

TexturePtr SceneArt::TextureOf(const std::string& name) {
    std::string key = "ui/" + name + ".png";
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    if (auto* loaded = dynamic_cast<TextureAsset*>(store.Find(key))) return pictures[key] = loaded->texture;
    const std::string path = (std::filesystem::path(store.root()) / key).string();
    int w = 0, h = 0;
    if (PngSize(path, w, h)) {
        TexturePtr t = Texture::Deferred(w, h, TextureAsset::FileSource(key, path));
        t->name = key;
        if (TextureResidency* residency = TextureResidency::Current()) residency->Track(t);
        return pictures[key] = t;
    }
    // No readable header: the store says why (and a broken picture fails here, as it always did).
    std::string error;
    auto* asset = store.LoadNow<TextureAsset>(key, &error);
    if (!asset) {
        Debug::LogWarning("Scene art " + key + " is missing (" + error +
                          "); rebuild the content pack (target content_pack) so content/ui/" + name + ".svg lands in it");
        return nullptr;
    }
    return pictures[key] = asset->texture;
}

SpritePtr SceneArt::SpriteOf(const std::string& name, float pixelsPerUnit, Vector2 pivot) {
    TexturePtr t = TextureOf(name);
    if (!t) return nullptr;
    SpritePtr s = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), pivot, pixelsPerUnit);
    s->name = "ui/" + name + ".png";
    return s;
}
