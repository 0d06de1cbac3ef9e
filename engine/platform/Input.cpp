/*
 * Buffers pointer events and replays them into one shared state, once per frame number. Each
 * Inject call stamps its event with Time::frameCount; the first query of a later frame reaches
 * BeginFrame through Sync, which clears the down and up flags and then applies the older events in
 * order.
 */
#include "engine/platform/Input.h"

#include "engine/core/Time.h"

namespace {
enum class EventKind { Press, Move, Release };
struct PointerEvent {
    EventKind kind;
    Vector2 pos;
    int button;
    int frame;  // Time::frameCount when queued
};
struct InputState {
    std::vector<PointerEvent> queue;
    bool held[Input::BUTTON_COUNT] = {};
    bool down[Input::BUTTON_COUNT] = {};
    bool up[Input::BUTTON_COUNT] = {};
    Vector2 pos{0, 0};
    // Position before this frame's events; GetTouch compares it with pos to tell Moved from
    // Stationary.
    Vector2 lastFramePos{0, 0};
    int appliedFrame = -1;
};
InputState& State() {
    static InputState s;
    return s;
}
bool ValidButton(int b) { return b >= 0 && b < Input::BUTTON_COUNT; }
}  // namespace

void Input::BeginFrame(int frame) {
    auto& s = State();
    // Without this return, a second query in the same frame would clear the down and up flags
    // before its caller could read them.
    if (frame == s.appliedFrame) return;
    s.appliedFrame = frame;
    s.lastFramePos = s.pos;
    for (int b = 0; b < BUTTON_COUNT; ++b) s.down[b] = s.up[b] = false;
    // Events queued during this very frame wait for the next one.
    size_t kept = 0;
    for (size_t i = 0; i < s.queue.size(); ++i) {
        const PointerEvent& e = s.queue[i];
        if (e.frame == frame) {
            // Waiting events are packed to the front in order; kept never passes i, so no unread
            // event is overwritten.
            s.queue[kept++] = e;
            continue;
        }
        s.pos = e.pos;
        if (e.kind == EventKind::Press) {
            // A press on a button already held gives no new down. A press and release applied
            // together set both down and up, and leave held false.
            if (!s.held[e.button]) s.down[e.button] = true;
            s.held[e.button] = true;
        } else if (e.kind == EventKind::Release) {
            if (s.held[e.button]) s.up[e.button] = true;
            s.held[e.button] = false;
        }
    }
    s.queue.resize(kept);
}

void Input::Sync() { BeginFrame(Time::frameCount); }

bool Input::GetMouseButtonDown(int button) {
    Sync();
    return ValidButton(button) && State().down[button];
}
bool Input::GetMouseButton(int button) {
    Sync();
    return ValidButton(button) && State().held[button];
}
bool Input::GetMouseButtonUp(int button) {
    Sync();
    return ValidButton(button) && State().up[button];
}
Vector3 Input::mousePosition() {
    Sync();
    return {State().pos, 0.0f};
}
int Input::touchCount() {
    Sync();
    auto& s = State();
    // Still 1 in the frame of the release, so that a caller gets to read the Ended phase.
    return (s.held[0] || s.up[0]) ? 1 : 0;
}
Touch Input::GetTouch(int index) {
    Sync();
    auto& s = State();
    Touch t;
    t.position = s.pos;
    if (s.down[0]) t.phase = TouchPhase::Began;
    else if (s.up[0]) t.phase = TouchPhase::Ended;
    else if (s.pos != s.lastFramePos) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
    return t;
}

void Input::InjectPress(Vector2 p, int button) {
    // BeginFrame indexes its arrays with the button unchecked, so a bad number has to be stopped
    // before it is queued.
    if (!ValidButton(button)) return;
    State().queue.push_back({EventKind::Press, p, button, Time::frameCount});
}
void Input::InjectMove(Vector2 p) { State().queue.push_back({EventKind::Move, p, 0, Time::frameCount}); }
void Input::InjectRelease(Vector2 p, int button) {
    if (!ValidButton(button)) return;
    State().queue.push_back({EventKind::Release, p, button, Time::frameCount});
}

void Input::Reset() {
    auto& s = State();
    s = InputState{};
}
