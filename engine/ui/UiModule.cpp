/*
 * Keeps the list of canvases for one world and turns it into input handling and drawing.
 * Construction hooks the module into the renderer, which then calls RenderOverlay; that sorts the
 * active canvases and submits one mesh after another, so later canvases cover earlier ones. The
 * list holds raw pointers and owns nothing, so a canvas has to be removed before it is destroyed.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrive.h"

UiModule::UiModule() {
    Renderer::RegisterOverlay(this);
    UiDrive::Install();
}

UiModule::~UiModule() { Renderer::UnregisterOverlay(this); }

UiModule& UiModule::Get() { return World::Current()->Module<UiModule>(); }

UiModule* UiModule::Find() {
    auto* w = World::Current();
    return w ? w->FindModule<UiModule>() : nullptr;
}

void UiModule::AddCanvas(Canvas* c) {
    if (std::find(canvases.begin(), canvases.end(), c) == canvases.end()) canvases.push_back(c);
}

void UiModule::RemoveCanvas(Canvas* c) { std::erase(canvases, c); }

namespace {
// Sibling indices from the scene root down; persistent objects after the active scene's.
std::vector<int> HierarchyKey(const GameObject* g) {
    // The walk runs from child to root, so the key is built backwards and reversed. The second
    // child of the third root object in the active scene collects 1, 2, 0 and ends as {0, 2, 1}.
    std::vector<int> key;
    for (const GameObject* o = g; o; o = o->Parent()) key.push_back(o->transform->GetSiblingIndex());
    auto* w = World::Current();
    key.push_back(w && g->scene() == &w->PersistentScene() ? 1 : 0);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

std::vector<Canvas*> UiModule::CanvasesInDrawOrder() const {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : canvases)
        if (c->IsActiveAndEnabled()) keyed.push_back({HierarchyKey(c->gameObject), c});
    // Keys compare element by element and a prefix sorts first, so a canvas at {0, 2} is drawn
    // before its nested canvas at {0, 2, 1}.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

void UiModule::Update() {
    if (events.enabled) events.ProcessInput();
}

void UiModule::RenderOverlay(OverlayContext& ctx) {
    for (Canvas* c : CanvasesInDrawOrder()) c->BuildMesh().Submit(ctx);
}
