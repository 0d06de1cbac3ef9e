/*
 * Finds where a UI object is on the screen and taps there through the event system, as a pointer
 * would. ScreenPointOf serves both TapByPath and the hooks that Install hands to drive mode.
 */
#include "engine/ui/UiDrive.h"

#include "engine/core/GameObject.h"
#include "engine/platform/DriveHooks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace UiDrive {

std::optional<Vector2> ScreenPointOf(GameObject* obj) {
    if (!obj) return std::nullopt;
    auto* rt = obj->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    // Canvas layouts are brought up to date first, since the centre may be asked for before the
    // next frame is drawn.
    if (auto* m = UiModule::Find())
        for (Canvas* c : m->CanvasesInDrawOrder()) c->UpdateLayout();
    return rt->WorldCenter();
}

void Install() {
    DriveHooks::screenPointOf = [](GameObject* obj) { return ScreenPointOf(obj); };
    DriveHooks::raycastAt = [](Vector2 p) -> std::string {
        auto* es = EventSystem::current();
        GameObject* hit = es ? es->RaycastTop(p) : nullptr;
        return hit ? HierarchyPath(hit) : std::string();
    };
}

UiTapResult TapByPath(const std::string& path) {
    UiTapResult r;
    auto point = ScreenPointOf(FindByHierarchyPath(path));
    if (!point) return r;
    r.found = true;
    r.point = *point;
    auto* es = EventSystem::current();
    // Without an event system, found and point are still filled in, but nothing is tapped.
    if (!es) return r;
    GameObject* hit = es->RaycastTop(*point);
    r.receiver = hit ? HierarchyPath(hit) : std::string();  // before the tap, which may destroy it
    es->Tap(*point);
    return r;
}

}  // namespace UiDrive
