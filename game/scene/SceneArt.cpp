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
    // A name with a folder is a pack key as it stands (a background's picture).
    const bool isKey = name.find('/') != std::string::npos;
    std::string key = isKey ? name : "ui/" + name + ".png";
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    if (auto* loaded = dynamic_cast<TextureAsset*>(store.Find(key))) return pictures[key] = loaded->texture;
    const std::string path = (std::filesystem::path(store.root()) / key).string();
    int w = 0, h = 0;
    if (PngSize(path, w, h)) {
        auto read = std::make_shared<Read>();
        read->key = key;
        read->path = path;
        Texture::Source fromFile = TextureAsset::FileSource(key, path);
        TexturePtr t = Texture::Deferred(w, h, [read, fromFile](std::string* error) {
            if (TexturePtr early = read->Take()) return early;
            return fromFile(error);
        });
        t->name = key;
        if (TextureResidency* residency = TextureResidency::Current()) residency->Track(t);
        {
            std::lock_guard lock(queueMutex);
            queue.push_back(read);
        }
        queued.notify_one();
        reads.emplace_back(t, read);
        if (!worker.joinable()) worker = std::thread([this] { Work(); });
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

TexturePtr SceneArt::Read::Take() {
    std::unique_lock lock(mutex);
    if (state == State::Queued) {
        state = State::Taken;  // the worker passes it over: the reader reads it itself
        return nullptr;
    }
    done.wait(lock, [this] { return state != State::Reading; });
    state = State::Taken;
    return std::move(result);
}

void SceneArt::Work() {
    for (;;) {
        std::shared_ptr<Read> read;
        {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            read = std::move(queue.front());
            queue.pop_front();
        }
        {
            std::lock_guard lock(read->mutex);
            if (read->state != Read::State::Queued) continue;
            read->state = Read::State::Reading;
        }
        std::string error;
        TexturePtr picture = TextureAsset::FileSource(read->key, read->path)(&error);  // null: the reader tries and says why
        {
            std::lock_guard lock(read->mutex);
            read->result = std::move(picture);
            read->state = Read::State::Read;
        }
        read->done.notify_all();
    }
}

SceneArt::~SceneArt() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queued.notify_all();
    if (worker.joinable()) worker.join();
    // What the worker finished goes to its texture now; the rest is read when first drawn.
    for (auto& [texture, read] : reads) {
        bool ready;
        {
            std::lock_guard lock(read->mutex);
            ready = read->state == Read::State::Read && read->result;
        }
        if (ready) texture->Restore();
    }
}

SpritePtr SceneArt::SpriteOf(const std::string& name, float pixelsPerUnit, Vector2 pivot) {
    TexturePtr t = TextureOf(name);
    if (!t) return nullptr;
    SpritePtr s = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), pivot, pixelsPerUnit);
    s->name = name.find('/') != std::string::npos ? name : "ui/" + name + ".png";
    return s;
}
