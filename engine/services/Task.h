#pragma once
// Asynchronous results of the services (remote configuration now; analytics, the database and the
// review service later), shaped like the tasks their SDKs hand out: a task finishes once, as
// completed, faulted or cancelled, on whatever thread did the work. Continue on the main thread
// with ContinueWithOnMainThread, which posts the continuation to the services' dispatcher.
//
//   Services::RemoteConfig().FetchAndActivateAsync().ContinueWithOnMainThread([](const Task<bool>& t) {
//       if (t.IsCompletedSuccessfully()) ...;
//   });
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/services/MainThreadDispatcher.h"

enum class TaskStatus { Pending, Completed, Faulted, Cancelled };

template <class T> class TaskCompletionSource;

namespace detail {
template <class V> struct TaskState {
    std::mutex lock;
    std::condition_variable finished;
    TaskStatus status = TaskStatus::Pending;
    V value{};
    std::string error;
    std::vector<std::function<void()>> continuations;  // run by whoever finishes the task
    MainThreadDispatcher* mainThread = nullptr;
};
}  // namespace detail

template <class T>
class Task {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    Task() = default;  // no task: reads as pending forever
    bool valid() const { return state != nullptr; }

    TaskStatus status() const {
        if (!state) return TaskStatus::Pending;
        std::lock_guard g(state->lock);
        return state->status;
    }
    bool IsCompleted() const { return status() != TaskStatus::Pending; }  // finished, in any state
    bool IsCompletedSuccessfully() const { return status() == TaskStatus::Completed; }
    bool IsFaulted() const { return status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return status() == TaskStatus::Cancelled; }
    // The result once completed; the value type's default otherwise. Fixed once finished.
    const Value& Result() const {
        static const Value none{};
        if (!IsCompletedSuccessfully()) return none;
        return state->value;
    }
    std::string Exception() const {  // why it faulted or was cancelled; "" otherwise
        if (!state) return {};
        std::lock_guard g(state->lock);
        return state->error;
    }
    // Blocks up to `seconds` of real time; true when the task has finished. For tests and shutdown.
    bool Wait(double seconds) const {
        if (!state) return false;
        std::unique_lock g(state->lock);
        return state->finished.wait_for(g, std::chrono::duration<double>(seconds),
                                        [&] { return state->status != TaskStatus::Pending; });
    }

    // On the thread that finishes the task, or now on this thread when it has finished.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        if (!state || !fn) return;
        Task self = *this;
        auto run = [self, fn = std::move(fn)] { fn(self); };
        {
            std::lock_guard g(state->lock);
            if (state->status == TaskStatus::Pending) {
                state->continuations.push_back(std::move(run));
                return;
            }
        }
        run();
    }
    // Posted to the main thread when the task finishes (also when it already has): never runs
    // before the next ServiceContext::Tick.
    void ContinueWithOnMainThread(std::function<void(const Task&)> fn) const {
        if (!state || !fn) return;
        MainThreadDispatcher* d = state->mainThread;
        ContinueWith([d, fn = std::move(fn)](const Task& t) { d->Post([t, fn] { fn(t); }); });
    }

private:
    friend class TaskCompletionSource<T>;
    std::shared_ptr<detail::TaskState<Value>> state;  // shared by the task's copies and its source
};

template <class T>
class TaskCompletionSource {
public:
    using Value = typename Task<T>::Value;

    explicit TaskCompletionSource(MainThreadDispatcher& mainThread)
        : state(std::make_shared<detail::TaskState<Value>>()) {
        state->mainThread = &mainThread;
    }
    Task<T> task() const {
        Task<T> t;
        t.state = state;
        return t;
    }
    // Each finishes the task unless it has finished already (then false, nothing changes).
    bool SetResult(Value v = {}) { return Finish(TaskStatus::Completed, std::move(v), {}); }
    bool SetException(std::string message) { return Finish(TaskStatus::Faulted, {}, std::move(message)); }
    bool SetCanceled(std::string why = "cancelled") { return Finish(TaskStatus::Cancelled, {}, std::move(why)); }

private:
    bool Finish(TaskStatus s, Value v, std::string error) {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard g(state->lock);
            if (state->status != TaskStatus::Pending) return false;
            state->status = s;
            state->value = std::move(v);
            state->error = std::move(error);
            run.swap(state->continuations);
        }
        state->finished.notify_all();
        for (auto& fn : run) fn();
        return true;
    }
    std::shared_ptr<detail::TaskState<Value>> state;
};
