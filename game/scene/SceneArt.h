#pragma once
// The scene's UI art: textures the content tool rasterised from content/ui/*.svg into the pack's
// ui folder, made into sprites. A picture that is missing is logged once and comes back null, so
// the object it was meant for draws as a plain shape instead of failing the scene.
//
// A picture is read from its file only when first drawn or read (Texture::Deferred): most of the
// art belongs to popups the first frames never show, and a player starts in gameplay. Only its
// size is read at once, from the file's header. While the scene is built and its first frame
// drawn, worker threads read the pictures in the order they were asked for (the backdrop and the
// gameplay interface come first); what they have not begun by then stays unread until drawn.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/content/PictureReadAhead.h"

class ContentStore;

class SceneArt {
public:
    explicit SceneArt(ContentStore& store) : store(store) {}
    ~SceneArt();  // hands its pictures over (PictureReadAhead::HandOver)
    SceneArt(const SceneArt&) = delete;
    SceneArt& operator=(const SceneArt&) = delete;

    // "ui/<name>.png" (or, for a name with a folder, that pack key) as a sprite of the whole
    // picture; pixelsPerUnit sets its world size.
    SpritePtr SpriteOf(const std::string& name, float pixelsPerUnit = 100, Vector2 pivot = {0.5f, 0.5f});
    // The picture itself (particle textures).
    TexturePtr TextureOf(const std::string& name);

private:
    ContentStore& store;
    std::map<std::string, TexturePtr> pictures;  // by pack key: one texture a picture, so sprites batch
    std::vector<std::pair<TexturePtr, PictureReadAhead::ReadPtr>> reads;  // every picture given to the worker
};
