#pragma once
// The content store: assets by address key or by reference, loaded once and kept for the run.
//
// Loads are asynchronous on the frame clock: a request completes in the first frame after the one
// it was made in (in the world's module update, after routines), or at once when the asset is
// already loaded. That holds on the stepped clock too, so every run sees the same frames. The
// read itself happens on the main thread in that frame; content files are small.
//
// A failed load makes no completion call. It is logged as an error, unless the request brought an
// `onFailed` handler, which then owns the reporting. A later request tries the load again.
//
// Keys: an address registered with RegisterAddress, or a path under the pack root, with or
// without its suffix ("levels/France" finds "levels/France.prefab.json"). "res:<name>" names a
// built-in resource. What a file becomes is decided by the longest registered suffix:
// ".prefab.json" / ".prefab" give a template GameObject (prefab JSON through the component
// registry), anything else a TextAsset, unless a loader was registered for it (the renderer
// registers ".png").
//
// One store per world (world.Module<ContentStore>()), so it outlives scene loads. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetSource.h"
#include "engine/content/ContentReference.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

class LoadContext;

enum class LoadState { None, Loading, Loaded, Failed };

// store.LoadAsync(key, fn, ContentLoadOptions().WithOwner(this).WithFailure(onError));
struct ContentLoadOptions {
    Object* owner = nullptr;  // when set and destroyed before completion, nothing is called
    std::function<void(const std::string& error)> onFailed;  // replaces the store's error line
    bool deferIfLoaded = false;  // complete in the next frame even when the asset is already loaded

    ContentLoadOptions& WithOwner(Object* o) { owner = o; return *this; }
    ContentLoadOptions& WithFailure(std::function<void(const std::string&)> fn) { onFailed = std::move(fn); return *this; }
    ContentLoadOptions& Deferred() { deferIfLoaded = true; return *this; }
};

class ContentStore final : public WorldModule {
public:
    using Callback = std::function<void(Object*)>;
    // Makes an asset from its source; null with `error` set (or an exception) on failure.
    using Loader = std::function<std::unique_ptr<Object>(AssetSource&, LoadContext&, std::string* error)>;

    ContentStore();
    ~ContentStore() override;

    // The current world's store; null without a world.
    static ContentStore* Current();

    void SetRoot(std::string directory);
    // For a pack that arrives while the game runs (the web build): until `packComplete` says it is
    // all there, an asynchronous load of a file not yet in the pack waits for it, frame after
    // frame, instead of failing. Loads now (LoadNow) never wait. Empty: no waiting (the default).
    static void WaitForFilesUntil(std::function<bool()> packComplete);
    // True while `key` names no file yet and the pack is still arriving (never without waiting).
    bool IsArriving(const std::string& key) const { return StillArriving(CacheKey(key)); }
    const std::string& root() const { return rootDir; }
    void RegisterAddress(const std::string& key, const std::string& packPath);
    // `suffix` like ".png" (case-insensitive); registering it again replaces the loader.
    void RegisterLoader(const std::string& suffix, Loader loader);

    void LoadAsync(const std::string& key, Callback onComplete, ContentLoadOptions options = {});
    void LoadAsync(const ContentReference& ref, Callback onComplete, ContentLoadOptions options = {});
    // Loads now through the same cache. Null on failure: the error goes to `error` when given,
    // else to the log.
    Object* LoadNow(const std::string& key, std::string* error = nullptr);
    template <class T> T* LoadNow(const std::string& key, std::string* error = nullptr) {
        return dynamic_cast<T*>(LoadNow(key, error));
    }
    Object* LoadResource(const std::string& name, std::string* error = nullptr);

    LoadState State(const std::string& key) const;
    Object* Find(const std::string& key) const;  // the loaded asset, else null
    // A reference holds a load from its first request on (loading, loaded or failed).
    bool HoldsLoad(const ContentReference& ref) const { return State(ref.key) != LoadState::None; }
    Object* AssetOf(const ContentReference& ref) const { return Find(ref.key); }
    size_t PendingCount() const { return pending.size(); }
    // The keys a loaded asset loaded while it was read (a template's pictures), in first-use
    // order; empty for an asset not loaded. They stay loaded as long as it does.
    const std::vector<std::string>& Dependencies(const std::string& key) const;
    int ReadCount() const { return reads; }  // loads tried so far, failed ones included
    // The pack file `key` would be read from; empty for a built-in resource or no file.
    std::string FileOf(const std::string& key) const;

    ModulePhase Phase() const override { return ModulePhase::Content; }
    void Update() override;

private:
    struct Entry {
        LoadState state = LoadState::None;
        std::unique_ptr<Object> asset;
        std::string error;
        std::vector<std::string> dependencies;
        bool busy = false;  // being read now: a reference back to it is a cycle
    };
    struct Request {
        std::string cacheKey;
        std::string key;  // as asked, for messages
        Callback onComplete;
        std::function<void(const std::string&)> onFailed;
        Handle<Object> owner;
        bool hasOwner = false;
        int frame = 0;
    };

    std::string CacheKey(const std::string& key) const;
    void Load(const std::string& cacheKey, Entry& e);
    bool StillArriving(const std::string& cacheKey) const;
    std::unique_ptr<AssetSource> LocateInPack(const std::string& path, std::string* error) const;
    std::vector<std::string> Suffixes() const;
    const Loader& LoaderFor(const std::string& path) const;
    void Deliver(Request& r, Entry& e);

    std::string rootDir;
    std::map<std::string, std::string> addresses;
    std::vector<std::pair<std::string, Loader>> loaders;  // registration order
    Loader textLoader;
    std::map<std::string, Entry> entries;
    std::vector<Request> pending;  // in request order, so also in frame order
    int reads = 0;
};
