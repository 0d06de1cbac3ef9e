#pragma once
// Runs the frame: clock, Start, Update, routines, modules (tweens), LateUpdate, deferred destroys,
// scene loads. One world is current at a time, the last one made that is still alive; tests make
// their own.
#include <cstdint>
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

// Where a module runs in the frame. The world runs its modules' hooks in this order whatever
// order they were first asked for; modules of one phase run in the order they were made.
enum class ModulePhase {
    Services,  // the outside SDKs' clock moves: their callbacks due this frame are raised first
    Content,  // loads due this frame are delivered before anything reacts to them
    Audio,    // ended voices are freed
    Input,    // UI pointer events: a click's tweens count this frame's time
    Tweens,
    Render,   // registries the renderer reads after the step
};

// A per-world service (tween engine, renderer registry, ...), made on first use.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual ModulePhase Phase() const = 0;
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

    // A module made while the modules run (from another module's hook) runs from this pass on if
    // its phase comes later, else from the next frame.
    template <class M> M& Module() {
        if (M* m = FindModule<M>()) return *m;
        auto made = std::make_unique<M>();
        M& m = *made;
        AddModule(std::type_index(typeid(M)), std::move(made));
        return m;
    }
    template <class M> M* FindModule() {
        auto it = moduleIndex.find(std::type_index(typeid(M)));
        return it == moduleIndex.end() ? nullptr : static_cast<M*>(it->second);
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
    void AddModule(std::type_index key, std::unique_ptr<WorldModule> module);
    void RunModules(void (WorldModule::*hook)());
    void DestroyModules();

    std::unique_ptr<Scene> active;
    Scene persistent{"DontDestroyOnLoad"};
    std::vector<Component*> components;
    size_t deadComponents = 0;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<Handle<Object>> destroyQueue;
    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineId = 1;
    struct ModuleSlot {
        ModulePhase phase;
        WorldModule* module;
    };
    std::vector<std::unique_ptr<WorldModule>> modules;  // creation order, which is also teardown order
    std::vector<ModuleSlot> moduleOrder;                 // by phase, then creation
    std::map<std::type_index, WorldModule*> moduleIndex;
    size_t moduleCursor = SIZE_MAX;                      // index in moduleOrder while hooks run
    std::map<std::string, SceneManager::Builder> builders;
    std::string pendingScene;
    bool hasPendingScene = false;
    bool tearingDown = false;
};
