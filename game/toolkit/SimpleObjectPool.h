#pragma once
// Recycles scene objects by template: one list per template name, in creation order. An object is
// free while it is not active in the hierarchy (its own flag off, or an ancestor inactive); users
// give an object back by deactivating it. The pool never destroys or removes anything, and its
// lists only grow.
#include <concepts>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SimpleObjectPool : public ComponentT<SimpleObjectPool> {
public:
    static inline SimpleObjectPool* Instance = nullptr;

    // Key: the template's object name, or the resource name for by-name requests. Entries of
    // objects destroyed since (with their scene, or by a user) read null and are passed over.
    std::map<std::string, std::vector<Handle<GameObject>>> allPools;

    // Reuse: activated, then moved to the parent's position (it keeps its own parent).
    // New: a copy under the parent, at the parent's position.
    GameObject* GetObjectFromPool(const GameObject* prefab, Transform* parent);
    // Reuse: activated, then moved to the position. New: a copy at the position, default
    // rotation, at the scene root.
    GameObject* GetObjectFromPool(const GameObject* prefab, const Vector3& position);
    // Reuse: activated. New: a copy of the built-in resource at the scene root.
    GameObject* GetObjectFromPool(const std::string& resourceName);

    // Reuse: moved to the position, then activated. New: a copy at the position, default rotation.
    template <class T> requires std::derived_from<T, Component>
    T* GetObjectFromPool(const T* prefab, const Vector3& position) {
        return Typed<T>(prefab, Placement::Position, nullptr, position);
    }
    // Reuse: moved under the parent and to its position, then activated. New: a copy under the
    // parent, at the parent's position.
    template <class T> requires std::derived_from<T, Component>
    T* GetObjectFromPool(const T* prefab, Transform* parent) {
        return Typed<T>(prefab, Placement::Parent, parent, {});
    }
    // Reuse: activated. New: a copy at the scene root.
    template <class T> requires std::derived_from<T, Component>
    T* GetObjectFromPool(const T* prefab) {
        return Typed<T>(prefab, Placement::None, nullptr, {});
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class Placement { None, Position, Parent };

    GameObject* FindFree(const std::string& key) const;
    void Add(const std::string& key, GameObject* obj);
    GameObject* TypedObject(const GameObject* prefab, const char* typeName, Placement how, Transform* parent,
                            const Vector3& position);

    template <class T> T* Typed(const T* prefab, Placement how, Transform* parent, const Vector3& position) {
        GameObject* g = TypedObject(prefab ? prefab->gameObject : nullptr, typeid(T).name(), how, parent, position);
        return g ? g->GetComponent<T>() : nullptr;
    }
};
