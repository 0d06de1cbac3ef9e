#pragma once
// Per-world UI state: the enabled canvases, the event system, and the one overlay through which
// every canvas draws, so drawing and raycasting agree on the order.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Overlay.h"
#include "engine/ui/EventSystem.h"

class Canvas;

class UiModule : public WorldModule, public OverlayRenderer {
public:
    UiModule();
    ~UiModule() override;

    static UiModule& Get();   // the current world's, made on first use
    static UiModule* Find();  // null when the current world has none

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // Back to front: sortingOrder, then hierarchy order.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    EventSystem& eventSystem() { return events; }

    ModulePhase Phase() const override { return ModulePhase::Input; }
    void Update() override;  // pointer events, after the components' Update
    int overlaySortOrder() const override { return 0; }
    void RenderOverlay(OverlayContext& ctx) override;

private:
    std::vector<Canvas*> canvases;
    EventSystem events;
};
