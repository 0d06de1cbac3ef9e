/*
 * Chooses the active level list from a remote setting, loads levels and further objects through
 * it, and decides which levels' pictures stay in memory. A load by index first queues the level's
 * pictures for reading, then loads the level, and on success updates the kept pictures before the
 * caller gets the asset. LoadLevelOrNext does the same but walks on to other levels when one
 * fails. Loads may end in a later frame, so their callbacks hold handles and check them before
 * touching the manager or a list.
 */
#include "game/content/AddressableManager.h"

#include <algorithm>
#include <memory>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/render/TextureResidency.h"
#include "game/content/PictureReadAhead.h"
#include "game/content/TextureAsset.h"
#include "engine/core/GameObject.h"
#include "game/services/IRemoteConfig.h"

// The first manager to wake becomes Instance and outlives scene loads. A later one destroys its
// object and returns before it can replace Instance.
void AddressableManager::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);  // moves its root object out of the scene
}

// Cleared only when this copy goes with its world, so no later run reads a dead catalogue.
void AddressableManager::OnDestroy() {
    // A duplicate destroyed from Awake also ends up here, and the comparison keeps it from
    // clearing the Instance in use.
    if (Instance == this) Instance = nullptr;
}

// The setting is read on each call, so a changed value switches the list from the next call on.
// Null means there are no lists or the chosen entry is empty, and callers have to check for it.
AddresableProperty* AddressableManager::levelProperty() const {
    if (levelProperties.empty()) return nullptr;
    int count = static_cast<int>(levelProperties.size());
    // The remainder maps any setting onto the lists: with 3 lists, 4 gives 1, and -1 stays -1 here
    // and becomes 2 below.
    int index = RemoteConfig().LEVEL_ORDER_TYPE % count;
    if (index < 0) index += count;  // a negative remote value must not index before the list
    return levelProperties[static_cast<size_t>(index)];
}

int AddressableManager::LevelCount() const {
    AddresableProperty* p = levelProperty();
    return p ? p->refCount() : 0;
}

int AddressableManager::CustomObjectCount() const { return customObjectProperty ? customObjectProperty->refCount() : 0; }

// The callback runs only when the level loads. An index outside the list queues no pictures, is
// logged by LoadAsset and ends with a null result.
LoadTask AddressableManager::LoadLevel(int index, AddresableProperty::LoadCallback onLoadComplete) {
    AddresableProperty* p = levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no level list, level " + std::to_string(index) + " not loaded");
        return LoadTask::Done(nullptr);
    }
    Handle<AddressableManager> self(this);
    // The list is held from the start of the load, because the setting may change before it ends
    // and index would then mean a level of another list.
    Handle<AddresableProperty> list(p);
    ReadPicturesAhead(*p, index);
    return p->LoadAsset(index, [self, list, index, cb = std::move(onLoadComplete)](Object* asset) {
        // Runs before cb, so the level's pictures are registered and restored by the time the
        // caller uses the asset. The caller is still answered if the manager or the list has gone.
        if (self && list) self->KeepPicturesAround(*list, index);
        if (cb) cb(asset);
    });
}

void AddressableManager::ReadPicturesAhead(const AddresableProperty& list, int index) {
    ContentStore* store = ContentStore::Current();
    if (store && index >= 0 && index < list.refCount())
        PictureReadAhead::QueueTemplatePictures(*store, list.assetReferents[static_cast<size_t>(index)].key);
}

// Dependencies that the store does not find, or that are not textures, are passed over, so the
// result may be shorter than the dependency list or empty.
std::vector<TexturePtr> AddressableManager::PicturesOf(const std::string& templateKey) {
    std::vector<TexturePtr> out;
    ContentStore* store = ContentStore::Current();
    if (!store) return out;
    for (const std::string& key : store->Dependencies(templateKey))
        if (auto* picture = dynamic_cast<TextureAsset*>(store->Find(key))) out.push_back(picture->texture);
    return out;
}

// Keeps the pictures of this level, of the levels opened recently and of the one that follows, and
// releases those of the others. Called after a level has loaded, since its pictures are looked up
// in the store.
void AddressableManager::KeepPicturesAround(const AddresableProperty& list, int index) {
    TextureResidency* residency = TextureResidency::Current();
    ContentStore* store = ContentStore::Current();
    int count = list.refCount();
    if (!residency || !store || index < 0 || index >= count) return;
    const std::string& current = list.assetReferents[static_cast<size_t>(index)].key;
    // Moves the level to the front without repeating it: C, B, A becomes B, C, A when B is opened
    // again. current refers to the list's own string, so erasing here does not disturb it.
    std::erase(recentLevels, current);
    recentLevels.insert(recentLevels.begin(), current);
    // The extra place is for the current level, which leaves RECENT_LEVELS places for the ones
    // before it.
    if (recentLevels.size() > size_t(RECENT_LEVELS) + 1) recentLevels.resize(size_t(RECENT_LEVELS) + 1);
    std::vector<std::string> keep = recentLevels;
    // The level after the last is the first: with 10 levels, index 9 gives 10 % 10 = 0.
    keep.push_back(list.assetReferents[static_cast<size_t>((index + 1) % count)].key);

    std::vector<TexturePtr> kept;
    for (const std::string& key : keep)
        for (TexturePtr& t : PicturesOf(key)) kept.push_back(std::move(t));
    residency->Keep("levels", kept);
    // Read back now rather than in the level's first drawn frame.
    for (const TexturePtr& t : PicturesOf(current)) t->Restore();

    // Levels are shared by the level orders: let go of every loaded level no order keeps now.
    for (AddresableProperty* other : levelProperties) {
        if (!other) continue;
        for (const ContentReference& ref : other->assetReferents) {
            // Compared by key and not by index, because the same level can stand at different
            // positions in different orders.
            if (std::find(keep.begin(), keep.end(), ref.key) != keep.end()) continue;
            for (const TexturePtr& t : PicturesOf(ref.key)) residency->Release(t);
        }
    }
}

// Maps a level number that runs on past the list onto it: with 5 levels, 7 gives 2 and -1 gives 4.
// An empty list also gives 0, so the result is a valid index only when count is positive.
int AddressableManager::LevelIndex(int level, int count) {
    if (count <= 0) return 0;
    int index = level % count;
    return index < 0 ? index + count : index;
}

namespace {
// State of one LoadLevelOrNext call, shared by TryNext and the callback of the load in flight,
// which keeps it alive between frames. At most one of done and none is called; neither is if the
// manager is gone when a load fails.
struct LevelWalk {
    Handle<AddressableManager> manager;
    std::vector<int> order;  // the asked-for level first
    size_t next = 0;
    AddresableProperty::LoadCallback done;
    std::function<void()> none;
};

// Gives "7 (Name)", or just "7" when the reference has no sub-object name. The index must lie
// inside the list.
std::string Named(const AddresableProperty& list, int index) {
    const std::string& key = list.assetReferents[static_cast<size_t>(index)].subObjectName;
    return std::to_string(index) + (key.empty() ? std::string() : " (" + key + ")");
}

// Loads that end at once are taken in a loop, so a list of failures does not nest a call each.
void TryNext(const std::shared_ptr<LevelWalk>& w) {
    while (w->manager && w->next < w->order.size()) {
        AddresableProperty* list = w->manager->levelProperty();
        // Advanced before the load starts, so a walk resumed from the callback goes on with the
        // following level and does not repeat the failed one.
        size_t tried = w->next++;
        int index = w->order[tried];
        if (!list || index >= list->refCount()) break;  // the list changed under the walk
        w->manager->ReadPicturesAhead(*list, index);
        // No callback is passed because LoadAsset makes none on failure. The task ends with null
        // in that case, which is how the walk learns that it must go on.
        LoadTask task = list->LoadAsset(index, nullptr);
        // Finishes the walk if an asset came and returns false otherwise. Position 0 is the level
        // asked for, so a success at a later position is logged as a replacement.
        auto settle = [w, tried](Object* asset) {
            if (!asset) return false;
            if (tried > 0)
                if (AddresableProperty* l = w->manager ? w->manager->levelProperty() : nullptr)
                    Debug::LogError("Level " + Named(*l, w->order[0]) + " cannot be loaded; level " +
                                    Named(*l, w->order[tried]) + " is played instead");
            // Uses the level that really loaded: if 4 failed and 5 came instead, the pictures of 5
            // and of its successor are kept.
            if (w->manager)
                if (AddresableProperty* l = w->manager->levelProperty()) w->manager->KeepPicturesAround(*l, w->order[tried]);
            if (w->done) w->done(asset);
            return true;
        };
        // A load still in flight ends this call; its callback either settles the walk or starts
        // TryNext again from the next position.
        if (!task.IsDone()) {
            task.OnEnd([w, settle](Object* asset) {
                if (!settle(asset)) TryNext(w);
            });
            return;
        }
        if (settle(task.Result())) return;
    }
    // With the manager gone the walk ends silently. Running out of levels, or a list that changed
    // under the walk, goes on to the error and none.
    if (!w->manager) return;
    Debug::LogError("No level of the active list can be loaded (" + std::to_string(w->order.size()) + " tried)");
    if (w->none) w->none();
}
}  // namespace

// Tries the asked-for level, then the others in list order, wrapping at the end. Levels that
// passOver picks are moved to the back but still tried. With 5 levels, index 3 and passOver true
// for level 0, the order is 3, 4, 1, 2, 0.
void AddressableManager::LoadLevelOrNext(int index, std::function<bool(const std::string&)> passOver,
                                         AddresableProperty::LoadCallback onLoadComplete,
                                         std::function<void()> onNoneLoads) {
    AddresableProperty* list = levelProperty();
    int count = list ? list->refCount() : 0;
    if (!list || count == 0) {
        Debug::LogError("AddressableManager: no level in the active list, level " + std::to_string(index) + " not loaded");
        if (onNoneLoads) onNoneLoads();
        return;
    }
    // An index outside the list is a caller's error and not a failed load, so it is logged and
    // neither callback runs.
    if (index < 0 || index >= count) {
        list->LoadAsset(index, nullptr);  // logs "invalid index"
        return;
    }
    auto w = std::make_shared<LevelWalk>();
    w->manager = Handle<AddressableManager>(this);
    w->done = std::move(onLoadComplete);
    w->none = std::move(onNoneLoads);
    w->order.push_back(index);
    std::vector<int> later;
    // Stops at count - 1 steps, so the walk does not come back to index itself.
    for (int k = 1; k < count; ++k) {
        int i = (index + k) % count;
        // An empty name means the list does not say what the level is; passOver is not asked and
        // the level keeps its normal place.
        const std::string& name = list->AssetName(i);
        (passOver && !name.empty() && passOver(name) ? later : w->order).push_back(i);
    }
    w->order.insert(w->order.end(), later.begin(), later.end());
    TryNext(w);
}

// A load by name has no list index, so it neither reads pictures ahead nor changes which pictures
// are kept.
LoadTask AddressableManager::LoadLevel(const std::string& name, AddresableProperty::LoadCallback onLoadComplete) {
    AddresableProperty* p = levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no level list, level " + name + " not loaded");
        return LoadTask::Done(nullptr);
    }
    return p->LoadAsset(name, std::move(onLoadComplete));
}

LoadTask AddressableManager::LoadCustomObject(int index, AddresableProperty::LoadCallback onLoadComplete) {
    if (!customObjectProperty) {
        Debug::LogError("invalid index " + std::to_string(index));
        return LoadTask::Done(nullptr);
    }
    return customObjectProperty->LoadAsset(index, std::move(onLoadComplete));
}

// Prefers the list of further objects and falls back to the active level list, which then serves
// only as the starter and owner of the load.
LoadTask AddressableManager::LoadCustomObject(const std::string& name, AddresableProperty::LoadCallback onLoadComplete) {
    // A load by key reads from the whole store; any list can start it.
    AddresableProperty* p = customObjectProperty ? customObjectProperty : levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no content list, " + name + " not loaded");
        return LoadTask::Done(nullptr);
    }
    return p->LoadAsset(name, std::move(onLoadComplete));
}
