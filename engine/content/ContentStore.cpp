/*
 * Loads assets on demand and caches them in one map of entries, keyed by the address-resolved key.
 * Asynchronous requests mark their entry as loading and join a queue, which the per-frame update
 * drains by reading what is still unread and then calling the handlers. Immediate loads use the
 * same entries, so either route finds what the other has loaded. The read picks a source (built-in
 * resource or pack file), chooses a loader by suffix and records result, error and dependencies in
 * the entry. A loader may load further assets through the store while its own entry is marked
 * busy.
 */
#include "engine/content/ContentStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/content/LoadContext.h"
#include "engine/content/PrefabReader.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#ifndef FLAGTRAIL_DEFAULT_PACK_DIR
#define FLAGTRAIL_DEFAULT_PACK_DIR "pack"
#endif

namespace fs = std::filesystem;

namespace {
// Cache keys carrying this prefix share the entry map with pack paths; the prefix keeps a resource
// and a pack file of the same name apart.
constexpr std::string_view kResourcePrefix = "res:";

std::string Lower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for UTF-8 bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::unique_ptr<Object> LoadText(AssetSource& src, LoadContext&, std::string* error) {
    std::string_view bytes;
    if (!src.ReadBytes(bytes, error)) return nullptr;
    return std::make_unique<TextAsset>(std::string(bytes));
}

std::unique_ptr<Object> LoadPrefab(AssetSource& src, LoadContext& ctx, std::string* error) {
    std::string_view bytes;
    if (!src.ReadBytes(bytes, error)) return nullptr;
    return PrefabReader::Parse(bytes, ctx, error);
}

// The name an asset gets when its loader gave none: the file name without its suffix.
std::string AssetName(const std::string& path, const std::string& suffix) {
    std::string file = fs::path(path).filename().string();
    // The suffix is already lower case, so only the file name is folded for the test; the cut is
    // made on the original, keeping its case: "France.PREFAB.JSON" gives "France".
    if (!suffix.empty() && EndsWith(Lower(file), suffix)) file.resize(file.size() - suffix.size());
    return file;
}
}  // namespace

ContentStore::ContentStore() : rootDir(FLAGTRAIL_DEFAULT_PACK_DIR), textLoader(LoadText) {
    RegisterLoader(".prefab.json", LoadPrefab);
    RegisterLoader(".prefab", LoadPrefab);
    RegisterLoader(".json", LoadText);
    RegisterLoader(".txt", LoadText);
    RegisterLoader(".bytes", LoadText);
}

ContentStore::~ContentStore() = default;

ContentStore* ContentStore::Current() {
    World* w = World::Current();
    return w ? &w->Module<ContentStore>() : nullptr;
}

void ContentStore::SetRoot(std::string directory) { rootDir = std::move(directory); }

namespace {
std::function<bool()>& PackComplete() {
    static std::function<bool()> complete;
    return complete;
}
}  // namespace

void ContentStore::WaitForFilesUntil(std::function<bool()> packComplete) { PackComplete() = std::move(packComplete); }

// The cheap tests come first, so the disk is searched only while the pack is incomplete. A key
// that LocateInPack rejects, such as one with "..", also counts as arriving until the pack is
// complete and fails after that.
bool ContentStore::StillArriving(const std::string& cacheKey) const {
    const auto& complete = PackComplete();
    if (!complete || cacheKey.compare(0, kResourcePrefix.size(), kResourcePrefix) == 0 || complete()) return false;
    std::string error;
    return LocateInPack(cacheKey, &error) == nullptr;
}

void ContentStore::RegisterAddress(const std::string& key, const std::string& packPath) { addresses[key] = packPath; }

void ContentStore::RegisterLoader(const std::string& suffix, Loader loader) {
    std::string s = Lower(suffix);
    for (auto& [k, l] : loaders)
        if (k == s) {
            l = std::move(loader);
            return;
        }
    loaders.emplace_back(s, std::move(loader));
}

// Resolves one step only: an address registered to another address is not followed further. A key
// that is no address is taken as a path.
std::string ContentStore::CacheKey(const std::string& key) const {
    auto it = addresses.find(key);
    return it == addresses.end() ? key : it->second;
}

void ContentStore::LoadAsync(const std::string& key, Callback onComplete, ContentLoadOptions options) {
    std::string ck = CacheKey(key);
    Entry& e = entries[ck];
    if (e.state == LoadState::Loaded && !options.deferIfLoaded) {
        if (onComplete) onComplete(e.asset.get());
        return;
    }
    // A failed entry goes back to loading, which is what makes Update read it again. A loaded one
    // reached here through deferIfLoaded keeps its state, so it is delivered later without a
    // second read.
    if (e.state == LoadState::None || e.state == LoadState::Failed) {
        e.state = LoadState::Loading;
        e.error.clear();
    }
    Request r;
    r.cacheKey = std::move(ck);
    r.key = key;
    r.onComplete = std::move(onComplete);
    r.onFailed = std::move(options.onFailed);
    // An empty handle alone could not tell a request made without an owner from one whose owner
    // has since been destroyed.
    r.hasOwner = options.owner != nullptr;
    r.owner = Handle<Object>(options.owner);
    r.frame = Time::frameCount;
    pending.push_back(std::move(r));
}

void ContentStore::LoadAsync(const ContentReference& ref, Callback onComplete, ContentLoadOptions options) {
    LoadAsync(ref.key, std::move(onComplete), std::move(options));
}

Object* ContentStore::LoadNow(const std::string& key, std::string* error) {
    std::string ck = CacheKey(key);
    // This reference is held across Load, whose loader may add entries by loading dependencies;
    // std::map keeps references valid on insertion.
    Entry& e = entries[ck];
    if (e.state != LoadState::Loaded) {
        // Reached when a loader asks, directly or through other assets, for the one being read: A
        // loads B, and B loads A. Without this the loads would recurse without end.
        if (e.busy) {
            std::string why = "'" + key + "' refers back to itself";
            if (error) *error = why;
            else Debug::LogError("ContentStore: cannot load '" + key + "': " + why);
            return nullptr;
        }
        Load(ck, e);
    }
    if (e.state == LoadState::Loaded) return e.asset.get();
    if (error) *error = e.error;
    else Debug::LogError("ContentStore: cannot load '" + key + "': " + e.error);
    return nullptr;
}

Object* ContentStore::LoadResource(const std::string& name, std::string* error) {
    return LoadNow(std::string(kResourcePrefix) + name, error);
}

LoadState ContentStore::State(const std::string& key) const {
    auto it = entries.find(CacheKey(key));
    return it == entries.end() ? LoadState::None : it->second.state;
}

const std::vector<std::string>& ContentStore::Dependencies(const std::string& key) const {
    static const std::vector<std::string> none;
    auto it = entries.find(CacheKey(key));
    return it != entries.end() && it->second.state == LoadState::Loaded ? it->second.dependencies : none;
}

Object* ContentStore::Find(const std::string& key) const {
    auto it = entries.find(CacheKey(key));
    return it != entries.end() && it->second.state == LoadState::Loaded ? it->second.asset.get() : nullptr;
}

std::vector<std::string> ContentStore::Suffixes() const {
    std::vector<std::string> out;
    for (auto& [s, l] : loaders) out.push_back(s);
    // Longest first, so a name without suffix tries ".prefab.json" before ".json". Suffixes of
    // equal length keep their registration order.
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return out;
}

// For "France.prefab.json" both ".json" (5) and ".prefab.json" (12) match, and the longer wins.
// The result refers into the loaders list or to textLoader, so registering a new suffix can
// invalidate it.
const ContentStore::Loader& ContentStore::LoaderFor(const std::string& path) const {
    std::string file = Lower(fs::path(path).filename().string());
    const Loader* best = &textLoader;
    size_t bestLen = 0;
    for (auto& [s, l] : loaders)
        if (s.size() > bestLen && EndsWith(file, s)) {
            best = &l;
            bestLen = s.size();
        }
    return *best;
}

std::unique_ptr<AssetSource> ContentStore::LocateInPack(const std::string& key, std::string* error) const {
    fs::path rel(key);
    bool escapes = key.empty() || rel.is_absolute();
    // Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would
    // stay inside the root.
    for (auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        *error = "'" + key + "' is not a path inside the content folder";
        return nullptr;
    }
    fs::path base = fs::path(rootDir) / rel;
    // With an error code, is_regular_file returns false on a file system error instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return std::make_unique<AssetSource>(key, base.string());
    for (auto& s : Suffixes()) {
        fs::path p = base;
        // Appends to the file name itself; the / operator would make the suffix a separate path
        // part.
        p += s;
        if (fs::is_regular_file(p, ec)) return std::make_unique<AssetSource>(key, p.string());
    }
    *error = "no file for '" + key + "' in " + rootDir;
    return nullptr;
}

std::string ContentStore::FileOf(const std::string& key) const {
    std::string ck = CacheKey(key);
    if (ck.compare(0, kResourcePrefix.size(), kResourcePrefix) == 0) return {};
    std::string error;
    auto src = LocateInPack(ck, &error);
    return src ? src->path : std::string();
}

// The caller makes sure the entry is not busy. The outcome is left in the entry, as either Loaded
// or Failed, with nothing returned.
void ContentStore::Load(const std::string& cacheKey, Entry& e) {
    e.busy = true;
    std::string error;
    std::unique_ptr<AssetSource> src;
    std::string display;
    bool isResource = cacheKey.compare(0, kResourcePrefix.size(), kResourcePrefix) == 0;
    if (isResource) {
        display = cacheKey.substr(kResourcePrefix.size());
        src = Resources::Locate(display, Suffixes(), &error);
    } else {
        display = cacheKey;
        src = LocateInPack(cacheKey, &error);
    }
    std::unique_ptr<Object> asset;
    std::vector<std::string> used;
    // Counted before the source is checked, so a missing file counts as a try too.
    ++reads;
    if (src) {
        const Loader& loader = LoaderFor(src->path);
        LoadContext ctx(display, this);
        try {
            asset = loader(*src, ctx, &error);
        } catch (const std::exception& ex) {
            asset.reset();
            error = display + ": " + ex.what();
        }
        if (!asset && error.empty()) error = display + ": the loader made nothing";
        if (asset && asset->name.empty()) {
            std::string suffix;
            // Suffixes come longest first, so the first match is the longest, as in LoaderFor.
            for (auto& s : Suffixes())
                if (EndsWith(Lower(src->path), s)) {
                    suffix = s;
                    break;
                }
            asset->name = AssetName(src->path, suffix);
        }
        used = ctx.dependencies();
    }
    e.busy = false;
    if (asset) {
        e.asset = std::move(asset);
        e.state = LoadState::Loaded;
        e.error.clear();
        e.dependencies = std::move(used);
    } else {
        e.state = LoadState::Failed;
        e.error = error;
    }
}

void ContentStore::Deliver(Request& r, Entry& e) {
    // Tested at delivery, so a dead owner silences the failure handler and the log line as well as
    // the completion.
    if (r.hasOwner && !r.owner) return;
    if (e.state == LoadState::Loaded) {
        if (r.onComplete) r.onComplete(e.asset.get());
        return;
    }
    std::string error = e.error.empty() ? "not loaded" : e.error;
    if (r.onFailed) r.onFailed(error);
    else Debug::LogError("ContentStore: cannot load '" + r.key + "': " + error);
}

void ContentStore::Update() {
    if (pending.empty()) return;
    // Requests made in this frame, also by the completions below, wait for the next one.
    size_t due = 0;
    while (due < pending.size() && pending[due].frame < Time::frameCount) ++due;
    if (due == 0) return;
    // Moved out of the queue before any handler runs, since a handler may call LoadAsync and grow
    // the pending vector.
    std::vector<Request> batch(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.begin() + due));
    pending.erase(pending.begin(), pending.begin() + due);
    std::vector<Request> waiting;  // for files still on their way: asked again next frame
    for (auto& r : batch) {
        Entry& e = entries[r.cacheKey];  // map nodes stay put while completions add entries
        // When several requests in the batch share a key, the first one's read changes the state,
        // and the others are normally delivered from that result.
        if (e.state == LoadState::Loading && !e.busy) {
            if (StillArriving(r.cacheKey)) {
                waiting.push_back(std::move(r));
                continue;
            }
            Load(r.cacheKey, e);
        }
        Deliver(r, e);
    }
    // Put back in front with their old stamps, ahead of requests made by the handlers above, which
    // keeps the queue in frame order.
    pending.insert(pending.begin(), std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end()));
}
