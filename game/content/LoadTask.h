#pragma once
// The end of one catalogue load: done once, with the loaded object or null after a failure.
// Callers that only want the object use the load's callback; sequential walks (LoadAllRef and
// the content checks) chain on OnEnd. Copies share one state.
#include <functional>
#include <memory>
#include <vector>

class Object;

class LoadTask {
public:
    static LoadTask Pending();
    static LoadTask Done(Object* result);

    bool IsDone() const { return state && state->done; }
    Object* Result() const { return state ? state->result : nullptr; }  // null until done, or on failure

    // Runs at once when the task has ended, else when it ends.
    void OnEnd(std::function<void(Object*)> fn) const;
    // The first call ends the task; later calls are ignored.
    void End(Object* result) const;

private:
    struct State {
        bool done = false;
        Object* result = nullptr;
        std::vector<std::function<void(Object*)>> waiting;
    };
    std::shared_ptr<State> state;
};
