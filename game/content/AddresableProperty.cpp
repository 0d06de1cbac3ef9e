#include "game/content/AddresableProperty.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"

namespace {
struct WalkState {
    std::vector<ContentReference> refs;  // a copy: the list may change while the walk runs
    size_t next = 0;
    std::function<LoadTask(const ContentReference&)> start;
    std::function<void(int, Object*)> each;
    std::function<void()> done;
};

// Loads that complete at once are taken in a loop, so a long list of loaded entries does not
// nest one call per entry.
void Continue(const std::shared_ptr<WalkState>& w) {
    while (w->next < w->refs.size()) {
        int i = static_cast<int>(w->next++);
        LoadTask task = w->start(w->refs[static_cast<size_t>(i)]);
        if (!task.IsDone()) {
            task.OnEnd([w, i](Object* obj) {
                if (w->each) w->each(i, obj);
                Continue(w);
            });
            return;
        }
        if (w->each) w->each(i, task.Result());
    }
    if (w->done) w->done();
}
}  // namespace

const std::string& AddresableProperty::AssetName(int index) const {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(assetNames.size()) ? assetNames[static_cast<size_t>(index)] : none;
}

ContentStore* AddresableProperty::Store() const {
    ContentStore* store = ContentStore::Current();
    if (!store) Debug::LogError("AddresableProperty: no content store (no world)");
    return store;
}

LoadTask AddresableProperty::LoadAsset(int index, LoadCallback onLoadComplete) {
    if (index < 0 || index >= refCount()) {
        Debug::LogError("invalid index " + std::to_string(index));
        return LoadTask::Done(nullptr);
    }
    return LoadAsset(assetReferents[static_cast<size_t>(index)], std::move(onLoadComplete), index);
}

LoadTask AddresableProperty::LoadAsset(const std::string& name, LoadCallback onLoadComplete) {
    ContentStore* store = Store();
    if (!store) return LoadTask::Done(nullptr);
    LoadTask task = LoadTask::Pending();
    ContentLoadOptions options;
    options.owner = this;
    options.deferIfLoaded = true;  // a load by key is always a new load: it ends in a later frame
    options.onFailed = [task](const std::string&) {
        Debug::LogError("Fail to load reference ");
        task.End(nullptr);
    };
    store->LoadAsync(
        name,
        [task, cb = std::move(onLoadComplete)](Object* asset) {
            if (cb) cb(asset);
            task.End(asset);
        },
        std::move(options));
    return task;
}

LoadTask AddresableProperty::LoadAsset(const ContentReference& reference, LoadCallback onLoadComplete, int) {
    ContentStore* store = Store();
    if (!store) return LoadTask::Done(nullptr);
    // Loaded before: the store answers before LoadAsync returns. A load still in flight is shared
    // and answers both requests when it completes. An earlier load that failed is tried again (the
    // reference holds no asset to give).
    LoadTask task = LoadTask::Pending();
    ContentLoadOptions options;
    options.owner = this;
    options.onFailed = [task, sub = reference.subObjectName](const std::string& error) {
        Debug::LogError("Fail to load reference of " + sub);
        Debug::LogError(error);
        task.End(nullptr);
    };
    store->LoadAsync(
        reference,
        [task, cb = std::move(onLoadComplete)](Object* asset) {
            if (cb) cb(asset);
            task.End(asset);
        },
        std::move(options));
    return task;
}

LoadTask AddresableProperty::LoadAssetAsync(const ContentReference& reference) {
    ContentStore* store = Store();
    if (!store) return LoadTask::Done(nullptr);
    LoadTask task = LoadTask::Pending();
    ContentLoadOptions options;
    options.owner = this;
    options.onFailed = [task, sub = reference.subObjectName](const std::string&) {
        Debug::LogError("Fail to load reference of " + sub);
        task.End(nullptr);
    };
    store->LoadAsync(reference, [task](Object* asset) { task.End(asset); }, std::move(options));
    return task;
}

LoadTask AddresableProperty::LoadAllRef(std::function<void()> onLoadComplete) {
    LoadTask all = LoadTask::Pending();
    ContentStore* store = Store();
    auto w = std::make_shared<WalkState>();
    w->refs = assetReferents;
    Handle<AddresableProperty> self(this);
    w->start = [store, self](const ContentReference& ref) {
        LoadTask task = LoadTask::Pending();
        if (!store || !self) {
            task.End(nullptr);
            return task;
        }
        ContentLoadOptions options;
        options.owner = self.Get();
        options.deferIfLoaded = true;  // each entry is loaded in turn, loaded before or not
        options.onFailed = [task](const std::string&) {
            // No asset came back, so the reference holds none to name.
            Debug::LogError("Fail to load reference of ");
            task.End(nullptr);
        };
        store->LoadAsync(ref, [task](Object* asset) { task.End(asset); }, std::move(options));
        return task;
    };
    w->done = [self, all, cb = std::move(onLoadComplete)] {
        if (!self) return;
        self->ready = true;
        if (cb) cb();
        all.End(nullptr);
    };
    Continue(w);
    return all;
}

void AddresableProperty::Walk(std::function<void(int, Object*)> each, std::function<void()> done) {
    auto w = std::make_shared<WalkState>();
    w->refs = assetReferents;
    Handle<AddresableProperty> self(this);
    w->start = [self](const ContentReference& ref) { return self ? self->LoadAssetAsync(ref) : LoadTask::Done(nullptr); };
    w->each = std::move(each);
    w->done = std::move(done);
    Continue(w);
}

void AddresableProperty::CheckCountrys() {
    Walk(
        [](int, Object* obj) {
            if (!obj) return;  // reported by the load
            auto it = std::find(countryNames.begin(), countryNames.end(), obj->name);
            if (it != countryNames.end()) countryNames.erase(it);
            Debug::Log(obj->name);
        },
        {});
}

void AddresableProperty::CheckCountryExcept() {
    for (const std::string& name : countryNames) Debug::LogWarning(name);
}

void AddresableProperty::CheckCountryDouble() {
    struct Seen {
        int counter = -1;
        std::map<std::string, std::string> indexOf;
    };
    auto seen = std::make_shared<Seen>();
    // The counter follows the list position, so both indices of a repeat are list indices even
    // when an entry before them failed to load.
    Walk(
        [seen](int, Object* obj) {
            seen->counter += 1;
            Debug::Log(std::to_string(seen->counter));
            if (!obj) return;
            auto it = seen->indexOf.find(obj->name);
            if (it != seen->indexOf.end()) {
                Debug::LogError(std::to_string(seen->counter) + ". " + obj->name);
                Debug::LogError(it->second);
            } else {
                seen->indexOf[obj->name] = std::to_string(seen->counter);
            }
        },
        {});
}
