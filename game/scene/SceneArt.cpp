/*
 * Turns a bare picture name into a content pack key, loads the texture at once and, for sprites,
 * wraps the whole of it.
 */
#include "game/scene/SceneArt.h"

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "game/content/TextureAsset.h"

TexturePtr SceneArt::TextureOf(const std::string& name) {
    std::string key = "ui/" + name + ".png";
    std::string error;
    auto* asset = store.LoadNow<TextureAsset>(key, &error);
    if (!asset) {
        Debug::LogWarning("Scene art " + key + " is missing (" + error +
                          "); rebuild the content pack (target content_pack) so content/ui/" + name + ".svg lands in it");
        return nullptr;
    }
    return asset->texture;
}

SpritePtr SceneArt::SpriteOf(const std::string& name, float pixelsPerUnit, Vector2 pivot) {
    TexturePtr t = TextureOf(name);
    // TextureOf has already logged the miss, so null is passed on quietly.
    if (!t) return nullptr;
    // At 100 pixels per unit, a 200-pixel-wide picture is 2 world units wide.
    SpritePtr s = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), pivot, pixelsPerUnit);
    s->name = "ui/" + name + ".png";
    return s;
}
