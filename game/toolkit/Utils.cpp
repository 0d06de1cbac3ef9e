/*
 * Helpers for switching between children, loading scenes and finding objects by name. The searches
 * differ in how deep they go, whether they skip inactive objects and whether they log a miss, so
 * one cannot simply replace another. Where several objects share a name, the first one met is
 * returned.
 */
#include "game/toolkit/Utils.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

std::mt19937& Utils::rng() {
    // Seeded on first use with one draw from the engine's generator, which also advances that
    // generator. Callers share this one state, and nothing here locks it.
    static std::mt19937 generator{static_cast<uint32_t>(Random::Engine()())};
    return generator;
}

void Utils::UpdateSelected(Transform* transform, int index, const std::function<void(Transform*)>& notSelected,
                           const std::function<void(Transform*)>& selected) {
    if (!transform) return;
    // An index outside the range, such as -1, sends every child to notSelected. Both functions
    // must be callable when there are children to match them.
    for (int i = 0; i < transform->childCount(); ++i) {
        if (i == index) selected(transform->GetChild(i));
        else notSelected(transform->GetChild(i));
    }
}

void Utils::SetEnableChild(Transform* transform, int index) {
    // An index out of range leaves the children as they are; it does not switch them all off.
    if (!transform || index < 0 || index >= transform->childCount()) return;
    for (int i = 0; i < transform->childCount(); ++i) transform->GetChild(i)->gameObject->SetActive(i == index);
}

void Utils::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void Utils::ChangeScene(const std::string& name) { SceneManager::LoadScene(name); }

GameObject* Utils::GetChildGameObject(GameObject* obj, const std::string& name) {
    if (obj)
        for (auto& ch : obj->Children())
            if (ch->name == name) return ch.get();
    Debug::LogError("Not found object with name " + name + " in " + NameOf(obj) + "'s childrens!");
    return nullptr;
}

// Compares direct children only, active or not, and does not look further down.
GameObject* Utils::FindObjectInChildren(GameObject* root, const std::string& name) {
    if (root)
        for (auto& ch : root->Children())
            if (ch->name == name) return ch.get();
    Debug::LogError("Cant find " + name + " in " + NameOf(root));
    return nullptr;
}

GameObject* Utils::GetGameObjectWithPath(GameObject* root, const std::string& path) {
    GameObject* cur = root;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // For "Panel/Top/Icon" the segments start at 0, 6 and 10, and each is looked up among the
        // children of the object found before it. The root's own name is not part of the path.
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        cur = FindObjectInChildren(cur, segment);
        if (!cur) return nullptr;
        if (slash == std::string::npos) return cur;
        start = slash + 1;
    }
}

GameObject* Utils::FindObjectIncludingInactive(GameObject* root, const std::string& name) {
    if (!root) {
        Debug::LogError("Cant find " + name + " in null");
        return nullptr;
    }
    if (root->name == name) return root;
    if (root->Children().empty()) {
        Debug::LogError(root->name + " have no child!");
        return nullptr;
    }
    // Depth first: a deep match under an earlier child wins over a shallow one under a later
    // child.
    for (auto& ch : root->Children())
        if (GameObject* hit = FindObjectIncludingInactive(ch.get(), name)) return hit;
    Debug::LogError("Cant find " + name + " in " + root->name);
    return nullptr;
}

namespace {
GameObject* FindActive(GameObject* g, const std::string& name) {
    // An inactive object ends its branch, since nothing below it can be active in the hierarchy.
    if (!g->activeInHierarchy()) return nullptr;
    if (g->name == name) return g;
    for (auto& ch : g->Children())
        if (GameObject* hit = FindActive(ch.get(), name)) return hit;
    return nullptr;
}
}  // namespace

GameObject* Utils::FindObjectInRoot(const std::string& name) {
    World* w = World::Current();
    if (!w) return nullptr;
    // The active scene comes first, so it wins when both scenes hold the name. A miss returns null
    // without a log line.
    for (Scene* s : {&w->ActiveScene(), &w->PersistentScene()})
        for (GameObject* g : s->GetRootGameObjects())
            if (GameObject* hit = FindActive(g, name)) return hit;
    return nullptr;
}

GameObject* Utils::FindObjectInRootIncludingInactive(const std::string& name) {
    World* w = World::Current();
    if (!w || !w->ActiveScene().isLoaded) {
        Debug::LogError("No scene loaded");
        return nullptr;
    }
    // Compares root objects of the active scene only; their children and the persistent scene are
    // not searched.
    for (GameObject* g : w->ActiveScene().GetRootGameObjects())
        if (g->name == name) return g;
    Debug::LogError("Cant find " + name + " in root");
    return nullptr;
}
