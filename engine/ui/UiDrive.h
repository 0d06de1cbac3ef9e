#pragma once
// Tapping UI objects by hierarchy path, for drive mode and tests. The tap goes to the centre of
// the object's rect through the real raycaster: if something lies on top there, that receives it.
#include <optional>
#include <string>

#include "engine/core/Math.h"

class GameObject;

struct UiTapResult {
    bool found = false;     // the path named an object with a RectTransform
    Vector2 point{0, 0};    // where it was tapped, screen pixels
    std::string receiver;   // path of the topmost raycast target there, "" when nothing was hit
};

namespace UiDrive {
// Registers the drive hooks (screen point of an object, raycast at a point). Idempotent; the UI
// module does it when it starts.
void Install();
// Centre of the object's rect on screen; nullopt without a RectTransform.
std::optional<Vector2> ScreenPointOf(GameObject* obj);
// Down and up at once through the current world's event system.
UiTapResult TapByPath(const std::string& path);
}  // namespace UiDrive
