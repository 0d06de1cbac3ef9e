/*
 * Lets a loader pull in other assets, look up objects in the tree being built and postpone steps
 * until that tree is complete.
 */
#include "engine/content/LoadContext.h"

#include <algorithm>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

Object* LoadContext::LoadDependency(const std::string& key) {
    if (!store) {
        Warn("cannot load '" + key + "': no content store");
        return nullptr;
    }
    std::string error;
    // Passing an error string keeps the store from logging the failure itself, so it is reported
    // once, with this file's name.
    Object* asset = store->LoadNow(key, &error);
    if (!asset) Warn("cannot load '" + key + "': " + error);
    else if (std::find(used.begin(), used.end(), key) == used.end()) used.push_back(key);
    return asset;
}

GameObject* LoadContext::Find(std::string_view path) const {
    if (!root) return nullptr;
    if (path.empty()) return root;
    Transform* t = root->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

void LoadContext::Warn(std::string_view message) {
    ++warnings;
    Debug::LogWarning(file + ": " + std::string(message));
}

void LoadContext::RunAfterLoad() {
    // A step may add another; run by index.
    for (size_t i = 0; i < afterLoad.size(); ++i) {
        // Moved out first: a step that calls AfterLoad can reallocate the vector while it is still
        // running.
        auto fn = std::move(afterLoad[i]);
        fn();
    }
    afterLoad.clear();
}
