#pragma once
// Runs the frame: clock, Start, Update, routines, modules (tweens), LateUpdate, deferred destroys,
// scene loads. One world is current at a time; tests make their own.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

class Component;
class GameObject;

// A per-world service (tween engine, renderer registry, ...), made on first use.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void Update() {}      // after routines, before LateUpdate: tweens run here
    virtual void LateUpdate() {}  // after every component's LateUpdate
    virtual void EndOfFrame() {}  // after deferred destroys
};

class World {
public:
    explicit World(std::string firstSceneName = "Main");
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // One frame of `unscaledDt` seconds (the scaled step is clamped to Time::maximumDeltaTime).
    void Step(double unscaledDt);
    // `seconds` of stepped frames at 1/60 s; returns the number of frames run.
    int Advance(double seconds);
    void StepFrames(int frames);

    Scene& ActiveScene() { return *active; }
    Scene& PersistentScene() { return persistent; }

    template <class M> M& Module() {
        auto key = std::type_index(typeid(M));
        auto it = moduleIndex.find(key);
        if (it != moduleIndex.end()) return static_cast<M&>(*modules[it->second]);
        modules.push_back(std::make_unique<M>());
        moduleIndex[key] = modules.size() - 1;
        return static_cast<M&>(*modules.back());
    }
    template <class M> M* FindModule() {
        auto it = moduleIndex.find(std::type_index(typeid(M)));
        return it == moduleIndex.end() ? nullptr : static_cast<M*>(modules[it->second].get());
    }

    // Every live component of the world's scenes, in creation order (renderers walk it).
    const std::vector<Component*>& AllComponents() const { return components; }

    // Routines
    Coroutine StartRoutine(Component* host, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component* host);
    void StopRoutinesOn(const GameObject* obj);
    int RunningRoutineCount() const;
    bool HasRoutine(uint64_t id) const;

    void RegisterScene(const std::string& name, SceneManager::Builder b) { builders[name] = std::move(b); }
    void LoadScene(const std::string& name) { pendingScene = name; hasPendingScene = true; }
    Event<std::string, std::string> activeSceneChanged;

private:
    friend class GameObject;
    friend struct ObjectLifecycle;
    friend class Component;
    friend void Destroy(Object*);
    friend void DestroyImmediate(Object*);
    friend void DontDestroyOnLoad(GameObject*);

    struct RoutineEntry {
        uint64_t id;
        Handle<Component> host;
        std::unique_ptr<detail::RoutineState> state;
        bool isInvoke = false;
    };

    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void TickRoutines(bool endOfFrame);
    void Resume(RoutineEntry& e);
    void SweepRoutines();
    void ProcessDestroys();
    void SwitchScene();
    void QueueDestroy(Object* obj);

    std::unique_ptr<Scene> active;
    Scene persistent{"DontDestroyOnLoad"};
    std::vector<Component*> components;
    size_t deadComponents = 0;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<Handle<Object>> destroyQueue;
    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineId = 1;
    std::vector<std::unique_ptr<WorldModule>> modules;
    std::map<std::type_index, size_t> moduleIndex;
    std::map<std::string, SceneManager::Builder> builders;
    std::string pendingScene;
    bool hasPendingScene = false;
    World* previous = nullptr;
    bool tearingDown = false;
};
