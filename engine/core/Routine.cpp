#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

// Control passes between a routine and the one it awaits through the resumer's loop (the `hop`
// flag), not by returning a handle: that would need tail calls, which not every browser has.
void Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
    auto& p = h.promise();
    // A chain that was stopped in this step (it threw, its host went away, StopCoroutine) ends
    // here: the awaiting routine stays suspended and is swept with the rest of the chain.
    bool stopped = p.state && p.state->stopped;
    if (p.continuation && !stopped) {
        if (p.state) {
            p.state->leaf = p.continuation;
            p.state->hop = true;
        }
        return;
    }
    if (p.state && !p.continuation) p.state->done = true;
}

void Routine::promise_type::unhandled_exception() {
    // Nothing may throw out of a routine: log, and end the whole routine chain.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an unknown exception");
    }
    if (state) state->stopped = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h) h.destroy();
        h = o.h;
        o.h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h) h.destroy();
}

void Routine::await_suspend(handle_type parent) noexcept {
    auto& p = h.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    // Awaiting is a suspension point like any other: a chain stopped earlier in this step does
    // not start the child.
    if (!p.state || p.state->stopped) return;
    p.state->leaf = h;
    p.state->hop = true;
}

void detail::Suspend(coro::coroutine_handle<Routine::promise_type> h, WaitKind kind, double until,
                     std::function<bool()> pred) {
    auto* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait = kind;
    s->until = until;
    s->waitFrame = Time::frameCount;
    s->predicate = std::move(pred);
}

void WaitForSeconds::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    detail::Suspend(h, detail::WaitKind::Seconds, Time::timeAsDouble + seconds);
}
void WaitForSecondsRealtime::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    detail::Suspend(h, detail::WaitKind::SecondsRealtime, Time::unscaledTimeAsDouble + seconds);
}
void NextFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    detail::Suspend(h, detail::WaitKind::NextFrame, 0);
}
float NextFrame::await_resume() const noexcept { return Time::deltaTime; }
void WaitForEndOfFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    detail::Suspend(h, detail::WaitKind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    detail::Suspend(h, detail::WaitKind::Until, 0, predicate);
}
void WaitWhile::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    auto p = predicate;
    detail::Suspend(h, detail::WaitKind::Until, 0, [p] { return !p(); });
}
