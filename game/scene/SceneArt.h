#pragma once
// The scene's UI art: textures the content tool rasterised from content/ui/*.svg into the pack's
// ui folder, made into sprites. A picture that is missing is logged once and comes back null, so
// the object it was meant for draws as a plain shape instead of failing the scene.
//
// A picture is read from its file only when first drawn or read (Texture::Deferred): most of the
// art belongs to popups the first frames never show, and a player starts in gameplay. Only its
// size is read at once, from the file's header. While the scene is built, a worker thread reads
// the pictures in the order they were asked for (the backdrop and the gameplay interface come
// first): what it finished by the end of the build is handed to its textures, the rest stays
// unread until drawn.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class ContentStore;

class SceneArt {
public:
    explicit SceneArt(ContentStore& store) : store(store) {}
    ~SceneArt();  // stops the worker; hands over what it read
    SceneArt(const SceneArt&) = delete;
    SceneArt& operator=(const SceneArt&) = delete;

    // "ui/<name>.png" (or, for a name with a folder, that pack key) as a sprite of the whole
    // picture; pixelsPerUnit sets its world size.
    SpritePtr SpriteOf(const std::string& name, float pixelsPerUnit = 100, Vector2 pivot = {0.5f, 0.5f});
    // The picture itself (particle textures).
    TexturePtr TextureOf(const std::string& name);

    // One picture for the worker: read by it, or by whoever needs it first.
    struct Read {
        std::string key, path;
        std::mutex mutex;
        std::condition_variable done;
        enum class State { Queued, Reading, Read, Taken } state = State::Queued;
        TexturePtr result;
        TexturePtr Take();  // the worker's picture (waiting while it reads it), or null
    };

private:
    void Work();

    ContentStore& store;
    std::map<std::string, TexturePtr> pictures;  // by pack key: one texture a picture, so sprites batch
    std::mutex queueMutex;
    std::condition_variable queued;
    std::deque<std::shared_ptr<Read>> queue;
    std::vector<std::pair<TexturePtr, std::shared_ptr<Read>>> reads;  // every picture given to the worker
    bool stopping = false;
    std::thread worker;  // started with the first deferred picture
};
