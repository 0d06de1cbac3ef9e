#pragma once
// Scene utilities shared by the game: child lookup by name or path, selection among children,
// shuffling, the shared pauses of timed sequences. Main thread only. Lookups log what they could
// not find and return null; callers must accept null.
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

class Utils {
public:
    // Shared pauses for routines (`co_await Utils::WAIT_1_SECOND;`), made once; they keep no
    // state of their own, so any number of routines may wait on one at the same time.
    static inline WaitForSeconds WAIT_1_SECOND{1.0f};
    static inline WaitForSeconds WAIT_2_SECOND{2.0f};
    static inline WaitForSeconds WAIT_3_SECOND{3.0f};
    static inline WaitForSeconds WAIT_0_DOT_02_SECOND{0.02f};
    static inline WaitForSeconds WAIT_0_DOT_2_SECOND{0.2f};
    static inline WaitForSeconds WAIT_0_DOT_1_SECOND{0.1f};

    // One generator for the process, made on first use and seeded from the game's random source
    // (so a run started with a fixed seed shuffles the same way). Used by Shuffle.
    static std::mt19937& rng();

    // Fisher-Yates from the end.
    template <class T> static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = std::uniform_int_distribution<int>(0, n - 1)(rng());
            --n;
            std::swap(list[k], list[n]);
        }
    }

    // The empty value (and an error line) for an empty list.
    template <class T> static T RandomElement(const std::vector<T>& list) {
        if (list.empty()) {
            Debug::LogError("Get random element on a null list");
            return T{};
        }
        return list[Random::Range(0, static_cast<int>(list.size()))];
    }

    template <class List> static int NextIndex(const List& list, int index) {
        int next = index + 1;
        return next >= static_cast<int>(list.size()) ? 0 : next;
    }
    template <class List> static int PreviousIndex(const List& list, int index) {
        int prev = index - 1;
        return prev < 0 ? static_cast<int>(list.size()) - 1 : prev;
    }

    // `selected` for the element at `index`, `notSelected` for every other one, in list order.
    template <class T, class Selected, class NotSelected>
    static void UpdateSelected(std::vector<T>& list, int index, Selected selected, NotSelected notSelected) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            if (i == index) selected(list[i]);
            else notSelected(list[i]);
        }
    }
    // The same over the children; note the order of the callbacks.
    static void UpdateSelected(Transform* transform, int index, const std::function<void(Transform*)>& notSelected,
                               const std::function<void(Transform*)>& selected);

    // Child `index` active, every other child inactive; nothing when index is out of range.
    static void SetEnableChild(Transform* transform, int index);

    static void ReloadScene();
    static void ChangeScene(const std::string& name);

    static GameObject* GetChildGameObject(GameObject* obj, const std::string& name);
    static GameObject* FindObjectInChildren(GameObject* root, const std::string& name);
    // "A/B/C", one direct child per segment; null at the first missing one (logged once, naming it).
    static GameObject* GetGameObjectWithPath(GameObject* root, const std::string& path);
    // Depth first through the subtree, inactive objects included.
    static GameObject* FindObjectIncludingInactive(GameObject* root, const std::string& name);
    // First active object of that name in the loaded scenes, depth first; null without a line.
    static GameObject* FindObjectInRoot(const std::string& name);
    static GameObject* FindObjectInRootIncludingInactive(const std::string& name);

    template <class T> static T* GetChildComponent(GameObject* obj, const std::string& name) {
        GameObject* child = name.find('/') != std::string::npos ? GetGameObjectWithPath(obj, name)
                                                                : GetChildGameObject(obj, name);
        if (!child) return nullptr;  // already logged
        return GetComponentFromObject<T>(child);
    }

    template <class T> static T* GetComponentFromObject(GameObject* obj) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return obj;
        } else {
            T* c = obj ? obj->GetComponent<T>() : nullptr;
            if (!c) Debug::LogError("Component not found!");
            return c;
        }
    }

    template <class T> static T* GetComponentWithPath(GameObject* obj, const std::string& path) {
        Transform* t = obj ? obj->transform->Find(path) : nullptr;
        if (!t) {
            Debug::LogError("Cannot found any game object with path " + path + " in " + NameOf(obj) + "'s child!");
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return t->gameObject;
        } else {
            T* c = t->gameObject->GetComponent<T>();
            if (!c) Debug::LogError("Cannot found given type of component in object " + t->gameObject->name + "!");
            return c;
        }
    }

    template <class T> static T* GetOrCreateComponent(GameObject* obj) {
        if (!obj) return nullptr;
        if (T* c = obj->GetComponent<T>()) return c;
        return obj->AddComponent<T>();
    }

private:
    static std::string NameOf(const GameObject* obj) { return obj ? obj->name : std::string("null"); }
};
