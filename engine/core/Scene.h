#pragma once
// A scene: a named set of root objects. The world holds the active scene and a persistent one for
// objects marked DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

class GameObject;
class World;

class Scene {
public:
    explicit Scene(std::string name);  // out of line: GameObject is incomplete here
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    bool isLoaded = true;

    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots.size()); }

private:
    friend class GameObject;
    friend struct ObjectLifecycle;
    friend class Transform;
    friend class World;
    void AddRoot(std::unique_ptr<GameObject> obj, int index = -1);
    std::unique_ptr<GameObject> RemoveRoot(GameObject* obj);
    std::vector<std::unique_ptr<GameObject>> roots;
};

namespace SceneManager {
using Builder = std::function<void(Scene&)>;
// Registers how a named scene is made; LoadScene of an unknown name logs and does nothing.
void RegisterScene(const std::string& name, Builder builder);
// Replaces the active scene at the end of this frame; DontDestroyOnLoad objects stay.
void LoadScene(const std::string& name);
Scene& GetActiveScene();
// (old, new) names
Event<std::string, std::string>& activeSceneChanged();
}  // namespace SceneManager
