/*
 * Owns the root objects of a scene and passes SceneManager calls on to the current World. AddRoot
 * takes ownership and sets the object's scene and parent pointers; RemoveRoot hands ownership
 * back, so an object can be moved elsewhere without being destroyed.
 */
#include "engine/core/Scene.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

Scene::Scene(std::string n) : name(std::move(n)) {}
Scene::~Scene() { roots.clear(); }

// Returns a copied list, so a caller may destroy or move roots while looping over it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (auto& r : roots) out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> obj, int index) {
    obj->ownerScene = this;
    obj->parent = nullptr;
    // The default -1, or an index at or past the end, appends.
    if (index < 0 || index >= static_cast<int>(roots.size()))
        roots.push_back(std::move(obj));
    else
        roots.insert(roots.begin() + index, std::move(obj));
}

std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* obj) {
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == obj) {
            auto out = std::move(*it);
            roots.erase(it);
            out->ownerScene = nullptr;
            return out;
        }
    return nullptr;
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    if (auto* w = World::Current()) w->RegisterScene(name, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name) {
    if (auto* w = World::Current()) w->LoadScene(name);
}

// Needs a live world, unlike the two calls above, which do nothing without one.
Scene& SceneManager::GetActiveScene() { return World::Current()->ActiveScene(); }

Event<std::string, std::string>& SceneManager::activeSceneChanged() { return World::Current()->activeSceneChanged; }
