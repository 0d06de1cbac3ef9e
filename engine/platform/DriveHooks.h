#pragma once
// Seams that drive mode calls into libraries above the platform (the UI toolkit registers them).
// A tap by hierarchy path resolves the object, asks screenPointOf where it is on screen, then
// presses and releases there through the ordinary input path: whatever the UI raycaster finds on
// top receives the tap, so a blocked tap stays blocked.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"

class GameObject;

struct DriveHooks {
    // Centre of the object's on-screen rect in screen pixels (origin bottom-left); nullopt when
    // the object has no screen rect. Registered by the UI library.
    static inline std::function<std::optional<Vector2>(GameObject*)> screenPointOf;
    // Hierarchy path of the topmost raycast target at a screen point, "" when nothing; used to
    // tell the driver who received a tap. Optional.
    static inline std::function<std::string(Vector2)> raycastAt;
    // Puts in place what the scene still loads in the background (the game's world map), waiting
    // for it: called before a snapshot and before a lookup by path gives up, so an answer never
    // depends on how fast the machine loaded it. Registered by the game; optional.
    static inline std::function<void()> settle;
};
