/*
 * Carries the end of a load from the loader, which calls End, to those waiting through OnEnd; a
 * task made without Pending or Done has no state and ignores both.
 */
#include "game/content/LoadTask.h"

LoadTask LoadTask::Pending() {
    LoadTask t;
    t.state = std::make_shared<State>();
    return t;
}

LoadTask LoadTask::Done(Object* result) {
    LoadTask t = Pending();
    t.End(result);
    return t;
}

void LoadTask::OnEnd(std::function<void(Object*)> fn) const {
    if (!fn || !state) return;
    if (state->done) fn(state->result);
    else state->waiting.push_back(std::move(fn));
}

void LoadTask::End(Object* result) const {
    if (!state || state->done) return;
    state->done = true;
    state->result = result;
    // The task already counts as done here, so a callback that calls OnEnd again is answered at
    // once.
    auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (auto& fn : waiting) fn(result);
}
