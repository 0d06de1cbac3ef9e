#pragma once
// What a component reader gets besides its JSON: the file being read (for messages), the store
// that resolves asset references (sprites, textures, other prefabs) against the pack root, and the
// template being built, for references between objects of the same prefab.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ContentStore;
class GameObject;
class Object;

class LoadContext {
public:
    LoadContext(std::string file, ContentStore* store) : file(std::move(file)), store(store) {}

    std::string file;              // pack-relative path or resource name; every message names it
    ContentStore* store = nullptr;  // null when a prefab is read on its own (no asset references)
    GameObject* root = nullptr;     // the template's root, set as soon as it exists

    // Loads an asset at once (pack-relative key), through the store's cache. Null and a warning
    // naming this file when it cannot be loaded.
    Object* LoadDependency(const std::string& key);
    template <class T> T* LoadDependency(const std::string& key) { return dynamic_cast<T*>(LoadDependency(key)); }

    // Runs once the whole tree is built: for readers that point at other objects of the prefab.
    void AfterLoad(std::function<void()> fn) { afterLoad.push_back(std::move(fn)); }
    // "A/B" below the root; "" is the root itself. Null when missing.
    GameObject* Find(std::string_view path) const;

    void Warn(std::string_view message);  // "<file>: message", as a warning
    int warningCount() const { return warnings; }

    void RunAfterLoad();  // called by the prefab reader

    // The keys LoadDependency loaded, in first-use order: what the asset being read uses.
    const std::vector<std::string>& dependencies() const { return used; }

private:
    std::vector<std::function<void()>> afterLoad;
    std::vector<std::string> used;
    int warnings = 0;
};
