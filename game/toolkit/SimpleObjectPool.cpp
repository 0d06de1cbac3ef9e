/*
 * Hands out a free object from the list kept under a key, and makes a copy only when that list has
 * none; the copy then joins the list. The key is a name and not the template itself, so templates
 * that share a name also share their objects. Reuse depends on users deactivating an object when
 * they are done with it, since that is what FindFree looks for.
 */
#include "game/toolkit/SimpleObjectPool.h"

#include "engine/content/Resources.h"
#include "engine/core/Debug.h"

void SimpleObjectPool::Awake() { Instance = this; }

void SimpleObjectPool::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Takes the earliest created free object and does not mark it as taken. It counts as in use only
// once it is active in the hierarchy, so callers activate it before they return it.
GameObject* SimpleObjectPool::FindFree(const std::string& key) const {
    auto it = allPools.find(key);
    if (it == allPools.end()) return nullptr;
    for (const auto& h : it->second) {
        GameObject* g = h.Get();
        if (g && !g->activeInHierarchy()) return g;
    }
    return nullptr;
}

// The first object under a key creates its list, as operator[] inserts an empty one.
void SimpleObjectPool::Add(const std::string& key, GameObject* obj) { allPools[key].emplace_back(obj); }

GameObject* SimpleObjectPool::GetObjectFromPool(const GameObject* prefab, Transform* parent) {
    if (!prefab) {
        Debug::LogError("SimpleObjectPool: no template given");
        return nullptr;
    }
    Vector3 at = parent ? parent->position() : Vector3(0, 0, 0);
    if (GameObject* g = FindFree(prefab->name)) {
        g->SetActive(true);
        g->transform->SetPosition(at);
        return g;
    }
    GameObject* g = Instantiate(*prefab, parent);
    if (!g) return nullptr;
    g->transform->SetPosition(at);
    // Filed under the template's name, so renaming the copy later does not affect its reuse.
    Add(prefab->name, g);
    return g;
}

GameObject* SimpleObjectPool::GetObjectFromPool(const GameObject* prefab, const Vector3& position) {
    if (!prefab) {
        Debug::LogError("SimpleObjectPool: no template given");
        return nullptr;
    }
    if (GameObject* g = FindFree(prefab->name)) {
        g->SetActive(true);
        g->transform->SetPosition(position);
        return g;
    }
    GameObject* g = Instantiate(*prefab, position, Vector3(0, 0, 0));
    if (!g) return nullptr;
    Add(prefab->name, g);
    return g;
}

GameObject* SimpleObjectPool::GetObjectFromPool(const std::string& resourceName) {
    if (GameObject* g = FindFree(resourceName)) {
        g->SetActive(true);
        return g;
    }
    auto* prefab = dynamic_cast<GameObject*>(Resources::Load(resourceName));
    // The cast gives null both for a null result and for a resource of another type, so the two
    // cases share this error.
    if (!prefab) {
        Debug::LogError("SimpleObjectPool: no object resource named " + resourceName);
        return nullptr;
    }
    GameObject* g = Instantiate(*prefab);
    if (!g) return nullptr;
    Add(resourceName, g);
    return g;
}

// Does the work for the typed overloads, which then fetch their component from the object
// returned. The type name serves the error line only.
GameObject* SimpleObjectPool::TypedObject(const GameObject* prefab, const char* typeName, Placement how,
                                          Transform* parent, const Vector3& position) {
    if (!prefab) {
        Debug::LogError(std::string("SimpleObjectPool: no template given for ") + typeName);
        return nullptr;
    }
    Vector3 at = how == Placement::Parent ? (parent ? parent->position() : Vector3(0, 0, 0)) : position;
    if (GameObject* g = FindFree(prefab->name)) {
        // The parent is set before the position, so a change of parent cannot disturb the final
        // place. Activation comes last, so code that reacts to it sees the object already there.
        if (how == Placement::Parent) g->transform->SetParent(parent);
        if (how != Placement::None) g->transform->SetPosition(at);
        g->SetActive(true);
        return g;
    }
    GameObject* g = nullptr;
    if (how == Placement::Position) {
        g = Instantiate(*prefab, position, Vector3(0, 0, 0));
    } else if (how == Placement::Parent) {
        g = Instantiate(*prefab, parent);
        if (g) g->transform->SetPosition(at);
    } else {
        g = Instantiate(*prefab);
    }
    if (!g) return nullptr;
    Add(prefab->name, g);
    return g;
}
