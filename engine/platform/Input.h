#pragma once
// Pointer input: mouse and touch both arrive as one pointer (button 0). Events are queued by the
// platform (or injected by drive mode and tests) and applied at the start of the next frame, so
// "down" and "up" hold for exactly one frame.
//
//   Input::InjectPress({100, 200});   world.Step(dt);   Input::GetMouseButtonDown(0) == true
//
// Positions are screen pixels with the origin at the bottom-left, like Screen::width/height.
#include <vector>

#include "engine/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int BUTTON_COUNT = 3;  // 0 = pointer (left mouse, touch), 1 = right, 2 = middle

    static bool GetMouseButtonDown(int button);  // pressed in this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // released in this frame
    static Vector3 mousePosition();              // screen pixels, origin bottom-left, z = 0
    static int touchCount();                     // 1 while the pointer is down, else 0
    static Touch GetTouch(int index);            // index 0 only

    // Queued now, applied when the next frame starts.
    static void InjectPress(Vector2 screenPos, int button = 0);
    static void InjectMove(Vector2 screenPos);
    static void InjectRelease(Vector2 screenPos, int button = 0);

    // Applies the events queued before `frame` began; queries call it with Time::frameCount, so
    // nobody has to remember to. Idempotent within one frame.
    static void BeginFrame(int frame);
    // Forgets queued events and held buttons (tests, focus loss).
    static void Reset();

private:
    static void Sync();
};
