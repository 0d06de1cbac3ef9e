/*
 * Builds, clones, activates and tears down trees of objects. Each object is owned by its parent's
 * child list, by a scene if it is a root, or by a loose unique_ptr while detached, and a detached
 * tree counts as a template whose hooks stay silent. Entering a scene means linking the tree first
 * and calling PropagateActive afterwards, which updates the active flags before it runs hooks.
 * Instantiate follows the same path with a copy prepared outside the scene, and DestroyImmediate
 * runs the closing hooks before it frees anything.
 */
#include "engine/core/GameObject.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

// The Transform is attached while the object still has no owner, so Attach treats it as part of a
// template and runs nothing. Hooks wait for PropagateActive, after the object is linked. With
// neither a usable parent nor a world, the object is freed and null is returned.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> obj(new GameObject());
    obj->name = std::move(name);
    obj->transform = static_cast<Transform*>(obj->Attach(std::make_unique<Transform>()));
    GameObject* raw = obj.get();
    if (parent && parent->gameObject) {
        raw->parent = parent->gameObject;
        parent->gameObject->children.push_back(std::move(obj));
    } else if (auto* w = World::Current()) {
        w->ActiveScene().AddRoot(std::move(obj));
    } else {
        Debug::LogError("GameObject::Create: no world for " + raw->name);
        return nullptr;
    }
    raw->PropagateActive();
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    std::unique_ptr<GameObject> obj(new GameObject());
    obj->name = std::move(name);
    obj->transform = static_cast<Transform*>(obj->Attach(std::make_unique<Transform>()));
    return obj;
}

GameObject::~GameObject() {
    // Children first, then own components; the world has already been told.
    children.clear();
    components.clear();
}

// Only roots carry ownerScene, so the answer comes from the top of the parent chain. Null means
// the tree is detached, which is exactly what IsTemplate tests.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent) g = g->parent;
    return g->ownerScene;
}

// Takes ownership and gives an unnamed component the object's name. On a template it stops there;
// RegisterSubtree and PropagateActive catch up when the tree enters a scene.
Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    if (raw->name.empty()) raw->name = name;
    components.push_back(std::move(c));
    if (!IsTemplate()) {
        if (auto* w = World::Current()) w->Register(raw);
        raw->RefreshState();
    }
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    PropagateActive();
}

// Updates flags only and runs no hooks. If a parent turns inactive, a child whose own flag is true
// still becomes inactive in the hierarchy, and both are recorded, parent first. An object whose
// result is unchanged is not recorded, but its children are still visited.
void GameObject::CollectActiveChanges(bool parentActive, std::vector<Handle<GameObject>>& changed) {
    bool now = parentActive && activeSelfFlag && !IsTemplate();
    if (now != activeInHierarchyFlag) {
        activeInHierarchyFlag = now;
        // Stored as a handle because a hook run later may destroy the object.
        changed.emplace_back(this);
    }
    for (auto& ch : children) ch->CollectActiveChanges(now, changed);
}

void GameObject::PropagateActive() {
    // A root has no parent to ask, so it counts as having an active one once a scene owns it.
    bool parentActive = parent ? parent->activeInHierarchyFlag : (ownerScene != nullptr);
    std::vector<Handle<GameObject>> changed;
    CollectActiveChanges(parentActive, changed);
    World* w = World::Current();
    // All flags below this object are settled by now, so the first hook already sees the new state
    // of the whole subtree.
    for (auto& h : changed) {
        GameObject* g = h.Get();
        if (!g) continue;
        if (!g->activeInHierarchyFlag && w) w->StopRoutinesOn(g);
        // A hook may add or remove components: walk by index and re-check.
        for (size_t i = 0; i < g->components.size(); ++i) {
            Handle<Component> c(g->components[i].get());
            c->RefreshState();
            // The hook may have destroyed the object, leaving `g` dangling. Leave before the loop
            // condition reads its component list again.
            if (!h) break;
        }
    }
}

void GameObject::RegisterSubtree(World& w) {
    // Components attached while the tree was detached were never registered.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components) w.Register(c.get());
        for (auto& ch : g->children) stack.push_back(ch.get());
    }
}

// The child must be non-null and have its transform. Under a template it is only linked; in a
// scene its components are registered before activation can run their hooks.
Transform* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent = this;
    children.push_back(std::move(child));
    // The world placement now depends on a new parent.
    raw->transform->MarkDirty();
    if (World* w = World::Current(); w && !IsTemplate()) {
        raw->RegisterSubtree(*w);
        raw->PropagateActive();
    }
    return raw->transform;
}

// Hands ownership to the caller, who frees the whole subtree by dropping the result. Returns null
// if the object has neither a parent nor a scene.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::unique_ptr<GameObject> out;
    if (parent) {
        auto& list = parent->children;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Move the pointer out before erasing its entry, or the erase would destroy this
                // object.
                out = std::move(*it);
                list.erase(it);
                break;
            }
        parent = nullptr;
    } else if (ownerScene) {
        out = ownerScene->RemoveRoot(this);
    }
    return out;
}

namespace {
// Copies one node and recurses into its children, recording each original and its copy in the map.
// The copy has no scene, so SetActive, Attach and AdoptChild change data here without running
// hooks.
std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map) {
    auto copy = GameObject::CreateDetached(src.name);
    map.Add(&src, copy.get());
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->SetActive(src.activeSelf());
    Transform* t = copy->transform;
    t->SetLocalPositionAndRotation(src.transform->localPosition(), src.transform->localEulerAngles());
    t->SetLocalScale(src.transform->localScale());
    map.Add(src.transform, t);
    for (auto& c : src.GetAllComponents()) {
        // CreateDetached has already made the copy's Transform; cloning this one would add a
        // second.
        if (c.get() == src.transform) continue;
        auto cc = c->Clone();
        Component* raw = copy->Attach(std::move(cc));
        map.Add(c.get(), raw);
    }
    for (auto& ch : src.Children()) {
        copy->AdoptChild(CloneTree(*ch, map));
    }
    return copy;
}

// A separate pass after cloning, because a component may refer to an object that is copied later
// than itself. The map must be complete before OnCloned reads it.
void RemapTree(GameObject& g, const CloneMap& map) {
    for (auto& c : g.GetAllComponents()) c->OnCloned(map);
    for (auto& ch : g.Children()) RemapTree(*ch, map);
}
}  // namespace

// GameObject befriends this struct, which lets these functions reach its private members; the free
// functions forward to them.
struct ObjectLifecycle {
    // `position` / `eulerAngles` (world), when given, are applied before any hook of the copy runs.
    static GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                                   const Vector3* position = nullptr, const Vector3* eulerAngles = nullptr);
    static void DestroyImmediate(Object* obj);
    static void DontDestroyOnLoad(GameObject* obj);
};

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return ObjectLifecycle::Instantiate(original, parent, worldPositionStays);
}
void DestroyImmediate(Object* obj) { ObjectLifecycle::DestroyImmediate(obj); }
void DontDestroyOnLoad(GameObject* obj) { ObjectLifecycle::DontDestroyOnLoad(obj); }

GameObject* ObjectLifecycle::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                                         const Vector3* position, const Vector3* eulerAngles) {
    World* w = World::Current();
    if (!w) {
        Debug::LogError("Instantiate: no world for " + original.name);
        return nullptr;
    }
    CloneMap map;
    // Built outside the scene, so no hook runs before every reference is remapped.
    std::unique_ptr<GameObject> copy = CloneTree(original, map);
    RemapTree(*copy, map);
    // Cloning "Coin" gives "Coin(Clone)"; cloning that copy appends the suffix again.
    copy->name = original.name + "(Clone)";
    GameObject* raw = copy.get();
    Vector3 wp = original.transform->position();
    if (parent && parent->gameObject) {
        // Linked by hand because AdoptChild would activate the copy before its final position is
        // set.
        raw->parent = parent->gameObject;
        parent->gameObject->children.push_back(std::move(copy));
    } else {
        w->ActiveScene().AddRoot(std::move(copy));
    }
    // The copy starts with the original's local values. A root at x = 5 cloned under a plain
    // parent at x = 2 would land at 7; this puts it back at 5. Only the position is kept, not
    // world rotation or scale, and an explicit `position` overrides it.
    if (worldPositionStays) raw->transform->SetPosition(wp);
    if (position) raw->transform->SetPosition(*position);
    if (eulerAngles) raw->transform->SetEulerAngles(*eulerAngles);
    raw->transform->MarkDirty();
    // Attach skipped registration while the copy was detached, so do it before the hooks run.
    raw->RegisterSubtree(*w);
    raw->PropagateActive();
    return raw;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Vector3& eulerAngles,
                        Transform* parent) {
    return ObjectLifecycle::Instantiate(original, parent, false, &position, &eulerAngles);
}

// Only queues the object. Without a world the call does nothing, and the object stays allocated.
void Destroy(Object* obj) {
    if (!obj) return;
    if (auto* w = World::Current()) w->QueueDestroy(obj);
}

void ObjectLifecycle::DestroyImmediate(Object* obj) {
    if (!obj) return;
    World* w = World::Current();
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        // Templates get no closing hooks. A child is cut from its parent and freed when `owned`
        // goes out of scope, but a root belongs to a unique_ptr held elsewhere, so it is left
        // alone.
        if (g->IsTemplate() || !w) {
            if (!g->parent) {
                Debug::LogWarning("DestroyImmediate: " + g->name + " is a template root; its owner frees it");
                return;
            }
            auto owned = g->Detach();
            return;
        }
        // Deactivate effects first: OnDisable down the tree, then OnDestroy.
        std::vector<GameObject*> all;
        std::vector<GameObject*> stack{g};
        while (!stack.empty()) {
            GameObject* x = stack.back();
            stack.pop_back();
            all.push_back(x);
            // Pushed in reverse so the first child is popped first: A with children B and C, where
            // B holds D, is visited as A, B, D, C.
            for (auto it = x->children.rbegin(); it != x->children.rend(); ++it) stack.push_back(it->get());
        }
        for (GameObject* x : all) {
            w->StopRoutinesOn(x);
            for (auto& c : x->components)
                if (c->enableCalled) {
                    // Cleared before the call so that code reached from OnDisable does not see the
                    // component as still enabled. Components that were never enabled are skipped.
                    c->enableCalled = false;
                    c->OnDisable();
                }
        }
        // A second pass, so every OnDisable in the tree has run before the first OnDestroy.
        // Setting `destroyed` first hides the component from GetComponent during its own
        // OnDestroy, which is skipped if it never awoke.
        for (GameObject* x : all)
            for (auto& c : x->components) {
                c->destroyed = true;
                if (c->awoken) c->OnDestroy();
                w->Unregister(c.get());
            }
        auto owned = g->Detach();
        return;  // `owned` frees the tree
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        GameObject* g = c->gameObject;
        // A Transform cannot be removed by itself, since its object relies on having one.
        if (!g || c == g->transform) return;
        if (w && !g->IsTemplate()) {
            w->StopRoutinesOf(c);
            if (c->enableCalled) {
                c->enableCalled = false;
                c->OnDisable();
            }
            c->destroyed = true;
            if (c->awoken) c->OnDestroy();
            w->Unregister(c);
        }
        auto& list = g->components;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                // Frees the component; the iterator is invalid afterwards, hence the break.
                list.erase(it);
                break;
            }
    }
}

void ObjectLifecycle::DontDestroyOnLoad(GameObject* obj) {
    World* w = World::Current();
    if (!w || !obj) return;
    // The whole tree moves, even when `obj` is deep inside it, because a scene owns roots only. A
    // root that is already persistent is left where it is.
    GameObject* root = obj->transform->root()->gameObject;
    if (root->ownerScene == &w->persistent) return;
    auto owned = root->Detach();
    if (owned) w->persistent.AddRoot(std::move(owned));
}
