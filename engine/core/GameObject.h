#pragma once
// A node of the scene: owns its children and its components; an inactive object hides its subtree.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Scene;
class World;

class GameObject final : public Object {
public:
    // In the active scene, under `parent` when given.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Outside any scene: a template (prefab) that gets no lifecycle calls.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    ~GameObject() override;

    Transform* transform = nullptr;
    std::string tag;
    int layer = 0;  // culling layer, 0..31

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    void SetActive(bool value);

    Scene* scene() const;
    bool IsTemplate() const { return scene() == nullptr; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* Attach(std::unique_ptr<Component> c);  // adds and runs Awake/OnEnable if active
    // Takes a detached object (CreateDetached) as the last child; activates it if in a scene.
    Transform* AdoptChild(std::unique_ptr<GameObject> child);

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
        return out;
    }
    // Depth first, parent before children, siblings in order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchyFlag && !IsTemplate()) return nullptr;
        if (!includeInactive && IsTemplate() && !activeSelfFlag) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
    GameObject* Parent() const { return parent; }

private:
    friend class Transform;
    friend struct ObjectLifecycle;
    friend class Scene;
    friend class World;
    friend class Component;
    GameObject() = default;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        bool visible = IsTemplate() ? activeSelfFlag : activeInHierarchyFlag;
        if (!includeInactive && !visible) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
        for (auto& ch : children) ch->CollectInChildren(out, includeInactive);
    }

    // Recomputes activeInHierarchy below this object and runs the hooks that changed.
    void PropagateActive();
    void CollectActiveChanges(bool parentActive, std::vector<Handle<GameObject>>& changed);
    std::unique_ptr<GameObject> Detach();  // takes this object out of its owner
    void RegisterSubtree(World& w);

    GameObject* parent = nullptr;
    Scene* ownerScene = nullptr;  // set on root objects only
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = false;
    bool destroyQueued = false;
};

template <class T> T* Component::GetComponent() const { return gameObject ? gameObject->GetComponent<T>() : nullptr; }

// Deep copy of a template or a scene object; runs Awake and OnEnable of the active copies before
// it returns. `parent` null places the copy at the scene root.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Vector3& eulerAngles = {},
                        Transform* parent = nullptr);
template <class T> T* Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(*component.gameObject, parent);
    return copy->GetComponent<T>();
}

// Deferred to the end of the frame; OnDisable and OnDestroy run then.
void Destroy(Object* obj);
// Now: for tear-down and tests.
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(GameObject* obj);
