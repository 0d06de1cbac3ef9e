#pragma once
// Timed routines as C++20 coroutines, hosted by a Component:
//
//   Routine Blink(Image* img) { for (;;) { img->SetAlpha(0); co_await WaitForSeconds(0.5f); ... } }
//   StartCoroutine(Blink(img));
//
// The first step runs inside StartCoroutine. A routine may co_await another Routine, which runs
// to its end as part of it. A chain stopped while the child runs (the child threw, or its host
// went away) ends with the child: the parent is not resumed, and a stopped parent does not start
// a child it awaits. Parameters go by value or borrowed pointer: a reference to a temporary
// dangles after the first co_await.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/CoroutineCompat.h"

namespace detail {
struct RoutineState;
}

class Routine {
public:
    struct promise_type;
    using handle_type = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(handle_type h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;  // shared by a routine and the ones it awaits
        coro::coroutine_handle<> continuation;   // the awaiting routine, when nested
        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h(o.h) { o.h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !h || h.done(); }
    void await_suspend(handle_type parent) noexcept;
    void await_resume() const noexcept {}

    handle_type Release() {
        auto r = h;
        h = {};
        return r;
    }
    bool valid() const { return static_cast<bool>(h); }

private:
    explicit Routine(handle_type handle) : h(handle) {}
    handle_type h;
};

// Names a started routine so it can be stopped.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
enum class WaitKind { NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame };
struct RoutineState {
    coro::coroutine_handle<> root;
    coro::coroutine_handle<> leaf;  // the innermost suspended routine, resumed next
    bool hop = false;              // control passes to `leaf` now: a child starts or returns
    WaitKind wait = WaitKind::NextFrame;
    double until = 0;              // seconds on the scaled or unscaled clock
    int waitFrame = 0;             // frame in which the wait began: never resumed in that frame
    std::function<bool()> predicate;
    bool done = false;
    bool stopped = false;
    bool running = false;
};
// Suspends the awaiting routine: records the wait in its state.
void Suspend(coro::coroutine_handle<Routine::promise_type> h, WaitKind kind, double until,
             std::function<bool()> pred = {});
}  // namespace detail

// Scaled clock: never ends while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update; yields that frame's scaled delta time.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    float await_resume() const noexcept;
};

// Resumes at the end of the current frame (after LateUpdate).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
