#pragma once
// Pointer events of the UI. A component receives them by implementing the handler interfaces; the
// event system sends each event to the nearest object, from the one hit upwards, that has an
// active and enabled handler for it (every such handler on that object gets it).
//
// Down goes to the object under the pointer, up to the object that got the down, click when the
// pointer is released over the same object that got the down (its click handler).
#include "engine/core/Math.h"

class GameObject;

struct PointerEventData {
    Vector2 position{0, 0};       // screen pixels, origin bottom-left
    Vector2 pressPosition{0, 0};  // where the pointer went down
    Vector2 delta{0, 0};          // movement since the last event
    int button = 0;
    GameObject* pointerCurrentRaycast = nullptr;  // topmost raycast target under the pointer, or null
    GameObject* pointerPress = nullptr;           // the object that received the down (or would click)
    bool used = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

// While the pointer is held it enters and exits the objects it moves over; release exits all.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};

// Sent to the nearest drag handler above the pressed object each frame the held pointer moves.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
