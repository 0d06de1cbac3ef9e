#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {
World* currentWorld = nullptr;
std::vector<World*> liveWorlds;  // in creation order; the last one is current
// Thirty added steps of 1/60 can come to slightly less than 0.5, and without this slack a wait of
// 0.5 s would end a frame late.
constexpr double kTimeEpsilon = 1e-6;  // stepped frames of 1/60 s must land exactly on deadlines
}  // namespace

World* World::Current() { return currentWorld; }

World::World(std::string firstSceneName) : active(std::make_unique<Scene>(std::move(firstSceneName))) {
    liveWorlds.push_back(this);
    currentWorld = this;
    // The clock is static, so a new world also restarts time for worlds already alive.
    Time::Reset();
}

World::~World() {
    tearingDown = true;
    // Teardown hooks (OnDestroy, module destructors) see this world, also when another one made
    // later is still alive; that one stays current afterwards.
    currentWorld = this;
    // Routines first: their frames may hold handles into the scene.
    for (auto& e : routines)
        if (e.state->root) e.state->root.destroy();
    routines.clear();
    for (Scene* s : {active.get(), &persistent}) {
        for (GameObject* g : s->GetRootGameObjects()) DestroyImmediate(g);
    }
    DestroyModules();
    std::erase(liveWorlds, this);
    currentWorld = liveWorlds.empty() ? nullptr : liveWorlds.back();
}

void World::Register(Component* c) {
    if (c->registered) return;
    c->registered = true;
    components.push_back(c);
}

// Empties the slot instead of erasing it, so a component removed during Update or LateUpdate does
// not shift the others and make the loop skip one. Step compacts the list later.
void World::Unregister(Component* c) {
    if (!c->registered) return;
    c->registered = false;
    auto it = std::find(components.begin(), components.end(), c);
    if (it != components.end()) {
        *it = nullptr;
        ++deadComponents;
    }
}

void World::QueueStart(Component* c) {
    c->pendingStart = true;
    pendingStarts.emplace_back(c);
}

void World::RunStarts() {
    // Starts may enable more components; they start in this pass too.
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* c = pendingStarts[i].Get();
        // Something queued twice still starts once.
        if (!c || c->started) continue;
        if (!c->IsActiveAndEnabled()) {
            c->pendingStart = false;  // re-queued by its next OnEnable
            continue;
        }
        // Set before Start runs, so a Start that leads to the component being queued again does
        // not run it twice.
        c->started = true;
        c->pendingStart = false;
        c->Start();
    }
    pendingStarts.clear();
}

void World::Step(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    // Only scaled time is capped. A step of 1 s at time scale 0.5 gives a deltaTime of about
    // 0.167, while the unscaled clock moves on by the full second.
    double scaled = std::min(unscaledDt, static_cast<double>(Time::maximumDeltaTime)) * Time::timeScale;
    Time::frameCount += 1;
    Time::unscaledDeltaTime = static_cast<float>(unscaledDt);
    // Sums are kept as doubles and the floats copied from them, so float rounding does not build
    // up over a long run.
    Time::unscaledTimeAsDouble += unscaledDt;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::realtimeSinceStartup = Time::unscaledTime;
    Time::deltaTime = static_cast<float>(scaled);
    Time::timeAsDouble += scaled;
    Time::time = static_cast<float>(Time::timeAsDouble);

    RunStarts();
    // The count is fixed before the loop, so components registered by an Update are not visited in
    // this pass.
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && c->started && c->IsActiveAndEnabled()) c->Update();
    }
    TickRoutines(false);
    RunModules(&WorldModule::Update);
    n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && c->started && c->IsActiveAndEnabled()) c->LateUpdate();
    }
    RunModules(&WorldModule::LateUpdate);
    // Comes before the destroys, so end-of-frame routines still find objects queued for
    // destruction in this frame.
    TickRoutines(true);
    ProcessDestroys();
    if (hasPendingScene) SwitchScene();
    RunModules(&WorldModule::EndOfFrame);
    SweepRoutines();
    // Compacts only when no loop here is using the list, and only when it pays: 65 empty slots out
    // of 120 are removed, 65 out of 200 are left.
    if (deadComponents > 64 && deadComponents * 2 > components.size()) {
        std::erase(components, nullptr);
        deadComponents = 0;
    }
}

int World::Advance(double seconds) {
    // Rounds to the nearest frame: 0.5 s runs 30 frames, 0.01 s runs one and 0.008 s none.
    int frames = static_cast<int>(std::llround(seconds / Time::STEP));
    StepFrames(frames);
    return frames;
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step(Time::STEP);
}

// --- modules ---------------------------------------------------------------------------------

void World::AddModule(std::type_index key, std::unique_ptr<WorldModule> module) {
    WorldModule* raw = module.get();
    ModulePhase phase = raw->Phase();
    modules.push_back(std::move(module));
    moduleIndex[key] = raw;
    if (!raw->RunsEachFrame()) return;
    auto at = std::upper_bound(moduleOrder.begin(), moduleOrder.end(), phase,
                               [](ModulePhase p, const ModuleSlot& s) { return p < s.phase; });
    size_t pos = static_cast<size_t>(at - moduleOrder.begin());
    moduleOrder.insert(at, {phase, raw});
    // Made from a hook of a later phase: the running module moved one place on.
    if (moduleCursor != SIZE_MAX && pos <= moduleCursor) ++moduleCursor;
}

// The size is read on each turn, so a module made by a running hook joins this pass if its place
// is after the cursor. SIZE_MAX means that no pass is running.
void World::RunModules(void (WorldModule::*hook)()) {
    for (moduleCursor = 0; moduleCursor < moduleOrder.size(); ++moduleCursor) (moduleOrder[moduleCursor].module->*hook)();
    moduleCursor = SIZE_MAX;
}

void World::DestroyModules() {
    // In creation order; each leaves the lookups before it goes, so a module that asks for
    // another from its destructor never sees a destroyed one. One made meanwhile goes too.
    for (size_t i = 0; i < modules.size(); ++i) {
        WorldModule* raw = modules[i].get();
        std::erase_if(moduleIndex, [raw](const auto& kv) { return kv.second == raw; });
        std::erase_if(moduleOrder, [raw](const ModuleSlot& s) { return s.module == raw; });
        auto doomed = std::move(modules[i]);  // the list may grow while it goes
        doomed.reset();
    }
    modules.clear();
}

// --- routines ---------------------------------------------------------------------------------

Coroutine World::StartRoutine(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    // The entry now owns the frame. Only the root is ever destroyed directly; a routine being
    // awaited is held by the frame of the one awaiting it and goes with it.
    auto h = routine.Release();
    auto state = std::make_unique<detail::RoutineState>();
    state->root = h;
    state->leaf = h;
    h.promise().state = state.get();
    uint64_t id = nextRoutineId++;
    routines.push_back({id, Handle<Component>(host), std::move(state)});
    // The first step runs now, like any other: resume by id, the vector may grow meanwhile.
    for (auto& e : routines)
        if (e.id == id) {
            Resume(e);
            break;
        }
    // The id is returned even if the routine ended in its first step; HasRoutine then gives false.
    return {id};
}

void World::Resume(RoutineEntry& e) {
    detail::RoutineState* s = e.state.get();
    if (s->done || s->stopped || s->running) return;
    s->running = true;
    s->predicate = nullptr;
    // One step of the chain: a child started or finished in it hands over to the next routine.
    do {
        s->hop = false;
        s->leaf.resume();
    } while (s->hop && !s->stopped);
    // `e` may have moved if routines grew: only touch the state, which is stable.
    s->running = false;
}

void World::TickRoutines(bool endOfFrame) {
    size_t n = routines.size();
    // Routines started during the pass are not ticked in it. The second bound covers a list that
    // shrinks meanwhile.
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        detail::RoutineState* s = routines[i].state.get();
        if (s->done || s->stopped || s->running) continue;
        Component* host = routines[i].host.Get();
        // An inactive object ends its routines for good; they do not continue when it is activated
        // again. Disabling only the host component does not stop them here.
        if (!host || !host->gameObject || !host->gameObject->activeInHierarchy()) {
            s->stopped = true;
            continue;
        }
        bool ready = false;
        switch (s->wait) {
            case detail::WaitKind::EndOfFrame:
                // No frame check is needed: each entry is visited once per pass, so a wait begun
                // in the end-of-frame pass lasts until the next frame's.
                ready = endOfFrame;
                break;
            case detail::WaitKind::NextFrame:
                ready = !endOfFrame && Time::frameCount > s->waitFrame;
                break;
            case detail::WaitKind::Seconds:
                // A wait of 0.1 s begun at 2.0 runs until 2.1, which is the sixth step of 1/60 s.
                ready = !endOfFrame && Time::frameCount > s->waitFrame && Time::timeAsDouble + kTimeEpsilon >= s->until;
                break;
            case detail::WaitKind::SecondsRealtime:
                ready = !endOfFrame && Time::frameCount > s->waitFrame &&
                        Time::unscaledTimeAsDouble + kTimeEpsilon >= s->until;
                break;
            case detail::WaitKind::Until:
                ready = !endOfFrame && Time::frameCount > s->waitFrame && s->predicate && s->predicate();
                break;
        }
        // Looked up again because the predicate may have grown the list. Resume also checks again
        // whether the predicate stopped the routine.
        if (ready) Resume(routines[i]);
    }
}

void World::SweepRoutines() {
    // Frames are destroyed here only, never while one of them might be on the stack.
    std::vector<coro::coroutine_handle<>> dead;
    std::erase_if(routines, [&](RoutineEntry& e) {
        if (e.state->running) return false;
        if (e.state->done || e.state->stopped) {
            dead.push_back(e.state->root);
            return true;
        }
        return false;
    });
    for (auto h : dead) h.destroy();
}

// Only marks the chain, so a routine may stop itself: it runs on to its next suspension, and
// SweepRoutines frees it later.
void World::StopRoutine(uint64_t id) {
    for (auto& e : routines)
        if (e.id == id) e.state->stopped = true;
}

void World::StopRoutinesOf(const Component* host) {
    for (auto& e : routines)
        if (e.host.Get() == host) e.state->stopped = true;
}

void World::StopRoutinesOn(const GameObject* obj) {
    for (auto& e : routines) {
        Component* h = e.host.Get();
        // Routines whose host is already gone are stopped too, whatever object was asked for.
        if (!h || h->gameObject == obj) e.state->stopped = true;
    }
}

int World::RunningRoutineCount() const {
    int n = 0;
    for (auto& e : routines)
        if (!e.state->done && !e.state->stopped) ++n;
    return n;
}

bool World::HasRoutine(uint64_t id) const {
    for (auto& e : routines)
        if (e.id == id) return !e.state->done && !e.state->stopped;
    return false;
}

// --- destroy and scenes ----------------------------------------------------------------------

void World::QueueDestroy(Object* obj) {
    // A GameObject is queued once. Other objects may be queued again, and ProcessDestroys skips
    // handles that give null.
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        if (g->destroyQueued) return;
        g->destroyQueued = true;
    }
    destroyQueue.emplace_back(obj);
}

void World::ProcessDestroys() {
    // OnDestroy may queue more: keep going until the queue is empty.
    while (!destroyQueue.empty()) {
        // Moved out first, so objects queued by OnDestroy go into a fresh queue and do not disturb
        // the loop over this batch.
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& h : batch)
            if (Object* o = h.Get()) DestroyImmediate(o);
    }
}

void World::SwitchScene() {
    // Cleared before any hook runs, so a scene requested during the switch is kept for a later
    // frame. The name is copied for the same reason.
    hasPendingScene = false;
    std::string name = pendingScene;
    auto it = builders.find(name);
    if (it == builders.end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        // An unknown name leaves the current scene as it is.
        return;
    }
    std::string old = active->name;
    // The old objects go before the new scene exists, so the two never overlap. The persistent
    // scene is not touched.
    for (GameObject* g : active->GetRootGameObjects()) DestroyImmediate(g);
    active = std::make_unique<Scene>(name);
    // Built after it has become active, so the builder already sees it as the active scene.
    // Listeners are told last, when it is filled.
    it->second(*active);
    activeSceneChanged.Invoke(old, name);
}
