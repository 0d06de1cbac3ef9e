/*
 * Decodes pack pictures on a few background threads ahead of their first use and gives each result
 * to whoever asks for it. A request is a shared Read passing through the worker's queue, and its
 * own lock settles whether a worker thread or the reader decodes it. Deferred ties such a read to
 * a texture's pixel source, and HandOver passes finished ones on once a scene is built. For a
 * level template, QueueTemplatePictures scans the JSON and files the reads by path, from where
 * TakeByPath removes them.
 */
#include "game/content/PictureReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/TextureResidency.h"
#include "game/content/TextureAsset.h"

namespace PictureReadAhead {

// The key and path are set before the read is queued and not changed afterwards, so Run uses them
// without the lock; state and result are touched under it once the read is shared.
class Read {
public:
    std::string key, path;
    std::mutex mutex;
    std::condition_variable done;
    // Moves forward only: Queued, Reading, Read, Taken, or straight from Queued to Taken when a
    // reader or Withdraw gets there first.
    enum class State { Queued, Reading, Read, Taken } state = State::Queued;
    TexturePtr result;
};

namespace {
class Worker {
public:
    ~Worker() {
        {
            // The flag changes under the lock so that a thread between testing the wait condition
            // and sleeping cannot miss the wake-up, which would leave join waiting for ever.
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }

    void Push(ReadPtr read, bool first) {
        {
            std::lock_guard lock(mutex);
            // Pictures pushed to the front come out in reverse: pushing A then B with Turn::Next
            // has B decoded before A.
            if (first) queue.push_front(std::move(read));
            else queue.push_back(std::move(read));
            if (threads.empty())
                for (unsigned i = 0; i < Threads(); ++i) threads.emplace_back([this] { Run(); });
        }
        wake.notify_one();
    }

    // Reads queued by QueueTemplatePictures, by path, for the store's loader.
    std::mutex byPathMutex;
    std::map<std::string, ReadPtr> byPath;
    std::string batchTemplate;  // whose pictures byPath holds

private:
    // A few threads, leaving a core to the main thread: decoding is most of a picture's cost.
    static unsigned Threads() {
        unsigned cores = std::thread::hardware_concurrency();
        // 8 cores give 3 threads and 2 give 1; an unknown count, reported as 0, also gives 1.
        return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
    }

    void Run() {
        for (;;) {
            ReadPtr read;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;
                read = std::move(queue.front());
                queue.pop_front();
            }
            {
                std::lock_guard lock(read->mutex);
                // Taking a read back only changes its state and leaves it in the queue, so a
                // popped read may no longer be wanted.
                if (read->state != Read::State::Queued) continue;  // taken back meanwhile
                read->state = Read::State::Reading;
            }
            std::string error;
            // Decoding runs with no lock held, so pushes and Finished do not wait for it. A
            // failure leaves a null result, and its message is dropped here.
            TexturePtr picture = TextureAsset::FileSource(read->key, read->path)(&error);
            {
                std::lock_guard lock(read->mutex);
                read->result = std::move(picture);
                read->state = Read::State::Read;
            }
            read->done.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ReadPtr> queue;
    bool stopping = false;
    std::vector<std::thread> threads;  // started with the first picture
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void CollectPictures(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) out.push_back(s);
    } else if (node.is_structured()) {
        for (const auto& child : node) CollectPictures(child, out);
    }
}
}  // namespace

ReadPtr Queue(std::string key, std::string path, Turn turn) {
    auto read = std::make_shared<Read>();
    read->key = std::move(key);
    read->path = std::move(path);
    // No lock is needed, as nobody else holds the read yet. Take then finds it Taken with no
    // result and returns null at once.
    if (turn == Turn::WhenDrawn) read->state = Read::State::Taken;
    else TheWorker().Push(read, turn == Turn::Next);
    return read;
}

TexturePtr Take(const ReadPtr& read) {
    if (!read) return nullptr;
    std::unique_lock lock(read->mutex);
    if (read->state == Read::State::Queued) {
        read->state = Read::State::Taken;  // the worker passes it over: the reader reads it itself
        return nullptr;
    }
    read->done.wait(lock, [&] { return read->state != Read::State::Reading; });
    read->state = Read::State::Taken;
    // The pixels are moved out, so a second Take of the same read returns null.
    return std::move(read->result);
}

void Withdraw(const std::vector<ReadPtr>& reads) {
    for (const ReadPtr& read : reads) {
        std::lock_guard lock(read->mutex);
        if (read->state == Read::State::Queued) read->state = Read::State::Taken;
    }
}

bool Finished(const ReadPtr& read) {
    if (!read) return false;
    std::lock_guard lock(read->mutex);
    // A failed read counts as not finished, so HandOver does not restore its texture early.
    return read->state == Read::State::Read && read->result;
}

void HandOver(const std::vector<std::pair<TexturePtr, ReadPtr>>& reads) {
    struct Given {
        std::weak_ptr<Texture> texture;  // a scene gone by then takes its textures with it
        ReadPtr read;
    };
    auto given = std::make_shared<std::vector<Given>>();
    for (const auto& [texture, read] : reads) {
        if (Finished(read)) texture->Restore();
        else given->push_back({texture, read});
    }
    if (given->empty()) return;
    // The listener needs its own id to remove itself, but the id exists only after AddListener
    // returns; the shared holder bridges that.
    auto id = std::make_shared<ListenerId>();
    *id = Screen::framePresented().AddListener([given, id] {
        Screen::framePresented().RemoveListener(*id);
        for (const Given& g : *given) {
            // Withdrawing first settles what has not begun. A picture still being decoded is
            // neither withdrawn nor finished, so its texture waits for it in Take when drawn.
            Withdraw({g.read});
            if (TexturePtr t = g.texture.lock(); t && Finished(g.read)) t->Restore();
        }
    });
}

bool PngSize(const std::string& path, int& width, int& height) {
    unsigned char b[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    // PNG stores sizes with the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. The casts
    // keep the shift by 24 out of the sign bit.
    auto be = [&](int at) { return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]; };
    const uint32_t w = be(16), h = be(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = int(w);
    height = int(h);
    return true;
}

TexturePtr Deferred(const std::string& key, const std::string& path, ReadPtr* queued, Turn turn) {
    int w = 0, h = 0;
    if (!PngSize(path, w, h)) return nullptr;
    ReadPtr read = Queue(key, path, turn);
    Texture::Source fromFile = TextureAsset::FileSource(key, path);
    // The source can run again after the pixels were let go; Take then has nothing left and the
    // file is read.
    TexturePtr t = Texture::Deferred(w, h, [read, fromFile](std::string* error) {
        if (TexturePtr early = Take(read)) return early;
        return fromFile(error);
    });
    t->name = key;
    if (TextureResidency* residency = TextureResidency::Current()) residency->Track(t);
    if (queued) *queued = std::move(read);
    return t;
}

std::vector<ReadPtr> QueueTemplatePictures(ContentStore& store, const std::string& templateKey) {
    std::vector<ReadPtr> queued;
    if (store.State(templateKey) == LoadState::Loaded || store.State(templateKey) == LoadState::Loading) return queued;
    Worker& worker = TheWorker();
    {
        std::lock_guard lock(worker.byPathMutex);
        if (worker.batchTemplate == templateKey) {  // asked again before its load: already on its way
            for (auto& [path, read] : worker.byPath) queued.push_back(read);
            return queued;
        }
    }
    const std::string file = store.FileOf(templateKey);
    if (file.empty()) return queued;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file ends here too, since inserting no characters sets the stream's fail bit.
    if (!(in && text << in.rdbuf())) return queued;
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return queued;  // the store's own load reports it
    std::vector<std::string> keys;
    CollectPictures(doc, keys);

    std::vector<std::pair<std::string, std::string>> wanted;  // key, file
    for (const std::string& key : keys) {
        if (store.State(key) != LoadState::None) continue;  // loaded (or tried) by another template
        std::string path = store.FileOf(key);
        if (!path.empty()) wanted.emplace_back(key, std::move(path));
    }
    // Held while Withdraw and Queue take the read and queue locks, so code holding either of those
    // must not ask for this one.
    std::lock_guard lock(worker.byPathMutex);
    worker.batchTemplate = templateKey;
    std::vector<ReadPtr> stale;
    for (auto it = worker.byPath.begin(); it != worker.byPath.end();) {
        bool keep = false;
        // With a.png and b.png filed and b.png and c.png wanted, a.png is dropped, b.png keeps its
        // read and c.png is queued.
        for (const auto& w : wanted) keep = keep || w.second == it->first;
        if (keep) {
            ++it;
            continue;
        }
        stale.push_back(std::move(it->second));
        it = worker.byPath.erase(it);
    }
    Withdraw(stale);  // and what the worker finished or is reading goes with the last pointer to it
    for (const auto& [key, path] : wanted) {
        // A new path gets a null entry to fill; a picture named twice in the template finds the
        // first read and is decoded once.
        ReadPtr& read = worker.byPath[path];
        if (!read) read = Queue(key, path, Turn::Next);
        queued.push_back(read);
    }
    return queued;
}

TexturePtr TakeByPath(const std::string& path) {
    Worker& worker = TheWorker();
    ReadPtr read;
    {
        std::lock_guard lock(worker.byPathMutex);
        auto it = worker.byPath.find(path);
        if (it == worker.byPath.end()) return nullptr;
        read = std::move(it->second);
        worker.byPath.erase(it);
    }
    // Called after the map's lock is released, because Take may wait for a whole decode.
    return Take(read);
}

}  // namespace PictureReadAhead
