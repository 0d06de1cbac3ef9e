/*
 * Turns scenes into JSON and maps between objects and slash-separated paths. DescribeWorld starts
 * Describe at the roots of the active and the persistent scene, and Describe recurses through the
 * children. Components that implement ISnapshotSource name and fill their own entry; the others
 * appear under their type name. Nothing is cached: a call reads the objects as they are at that
 * moment.
 */
#include "app/SceneSnapshot.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Snapshot.h"

namespace {
std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter; on failure the mangled
    // name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? d.get() : mangled;
}
// Four decimals, computed in double: 0.1f widens to 0.10000000149 and comes out as 0.1.
nlohmann::json Round(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
}  // namespace

nlohmann::json SceneSnapshot::Describe(const GameObject& obj) {
    nlohmann::json j;
    j["name"] = obj.name;
    j["active"] = obj.activeSelf();
    j["activeInHierarchy"] = obj.activeInHierarchy();
    if (!obj.tag.empty()) j["tag"] = obj.tag;
    if (obj.layer != 0) j["layer"] = obj.layer;
    Vector3 p = obj.transform->position();
    j["position"] = {Round(p.x), Round(p.y), Round(p.z)};
    nlohmann::json comps = nlohmann::json::object();
    for (auto& c : obj.GetAllComponents()) {
        if (dynamic_cast<Transform*>(c.get())) continue;
        nlohmann::json entry = nlohmann::json::object();
        std::string key;
        if (auto* src = dynamic_cast<const ISnapshotSource*>(c.get())) {
            key = src->SnapshotKey();
            src->Describe(entry);
        } else {
            key = TypeName(*c);
        }
        // Written after the source's Describe, so it replaces an "enabled" the source may have
        // set.
        if (!c->enabled()) entry["enabled"] = false;
        if (comps.contains(key)) {  // two of a kind: the later one gets a number
            // Three of a kind become Key, Key#2 and Key#3.
            int n = 2;
            while (comps.contains(key + "#" + std::to_string(n))) ++n;
            key += "#" + std::to_string(n);
        }
        comps[key] = std::move(entry);
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (!obj.Children().empty()) {
        nlohmann::json kids = nlohmann::json::array();
        for (auto& ch : obj.Children()) kids.push_back(Describe(*ch));
        j["children"] = std::move(kids);
    }
    return j;
}

nlohmann::json SceneSnapshot::DescribeWorld(World& world) {
    nlohmann::json j;
    j["scene"] = world.ActiveScene().name;
    nlohmann::json roots = nlohmann::json::array();
    for (GameObject* g : world.ActiveScene().GetRootGameObjects()) roots.push_back(Describe(*g));
    j["objects"] = std::move(roots);
    nlohmann::json persistent = nlohmann::json::array();
    for (GameObject* g : world.PersistentScene().GetRootGameObjects()) persistent.push_back(Describe(*g));
    j["persistent"] = std::move(persistent);
    return j;
}

GameObject* SceneSnapshot::FindByPath(World& world, const std::string& path) {
    std::string head = path, rest;
    // "A/B/C" gives head "A" and rest "B/C"; "A/" leaves rest empty and so finds the root itself.
    if (auto slash = path.find('/'); slash != std::string::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Scene* s : {&world.ActiveScene(), &world.PersistentScene()})
        for (GameObject* g : s->GetRootGameObjects()) {
            if (g->name != head) continue;
            if (rest.empty()) return g;
            // A miss moves on to the next root, so a second root of the same name is still
            // searched.
            if (Transform* t = g->transform->Find(rest)) return t->gameObject;
        }
    return nullptr;
}

std::string SceneSnapshot::PathOf(const GameObject& obj) {
    std::string p = obj.name;
    // Two roots of one name share a path, and FindByPath returns the first.
    for (const GameObject* g = obj.Parent(); g; g = g->Parent()) p = g->name + "/" + p;
    return p;
}
