/*
 * Turns pointer input into calls on UI components. RaycastAll tests graphics in reverse draw
 * order, and FindHandler climbs from the topmost hit to the nearest object that listens. A press
 * runs through PointerDown, PointerMove and PointerUp, which share held, position, press, drag and
 * hovered, build their events with Data and send them through Execute. Handlers may destroy
 * objects, so targets are remembered as handles between the steps. The two path functions at the
 * end find an object by its names and spell out such a path.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

EventSystem* EventSystem::current() {
    auto* w = World::Current();
    return w ? &w->Module<UiModule>().eventSystem() : nullptr;
}

namespace {
// The nearest object from `from` upwards with an active, enabled component implementing I.
template <class I> GameObject* FindHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->Parent())
        for (auto& c : g->GetAllComponents())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return g;
    return nullptr;
}

// Calls every active, enabled I on `target`; handlers may destroy or deactivate things meanwhile.
template <class I, class Fn> bool Execute(GameObject* target, Fn fn) {
    if (!target) return false;
    // The handlers are listed before the first call, because a handler may add or remove
    // components and upset a walk over the live list. The loop below then checks each handle
    // again, so one destroyed or disabled by an earlier handler is skipped.
    std::vector<Handle<Component>> list;
    for (auto& c : target->GetAllComponents())
        if (dynamic_cast<I*>(c.get())) list.emplace_back(c.get());
    bool any = false;
    for (auto& h : list) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        fn(*dynamic_cast<I*>(c));
        any = true;
    }
    return any;
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> out;
    auto* module = UiModule::Find();
    if (!module) return out;
    auto canvases = module->CanvasesInDrawOrder();
    // Canvases and their items come in draw order, so both are walked backwards to put the topmost
    // hit first; RaycastTop relies on that.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        canvas->UpdateLayout();
        std::vector<Canvas::Item> items;
        canvas->CollectGraphics(items);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            Graphic* gr = it->graphic;
            if (!gr->raycastTarget || !it->groupRaycasts || !gr->IsRaycastLocationValid(screenPoint)) continue;
            out.push_back({gr->gameObject, gr, canvas, screenPoint});
        }
    }
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) const {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject() const {
    return RaycastTop(Vector2(Input::mousePosition())) != nullptr;
}

PointerEventData EventSystem::Data(Vector2 p, GameObject* hit) const {
    PointerEventData e;
    e.position = p;
    e.pressPosition = pressPosition;
    // Measured from the stored position, so callers must build the event before they overwrite it:
    // from (10, 10) to (14, 10) gives (4, 0). PointerDown stores first, and its delta is therefore
    // zero.
    e.delta = p - position;
    e.pointerCurrentRaycast = hit;
    e.pointerPress = press.Get();
    return e;
}

// Compares the old chain of hit object and ancestors with the new one and tells only the
// difference. Going from A/B to A/C exits B and enters C, while A hears nothing. When nothing is
// held the new chain is empty, so everything hovered exits.
void EventSystem::UpdateHover(GameObject* hit) {
    std::vector<Handle<GameObject>> now;
    if (held)
        for (GameObject* g = hit; g; g = g->Parent()) now.emplace_back(g);
    auto contains = [](const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    PointerEventData e = Data(position, hit);
    auto old = hovered;
    // Stored before any handler runs, so a handler that calls back into the pointer steps compares
    // against the new chain.
    hovered = now;
    for (auto& h : old)
        if (!contains(now, h) && h) Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first, as the pointer enters
        if (!contains(old, *it) && *it) Execute<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
}

void EventSystem::PointerDown(Vector2 p) {
    // A second down without an up first finishes the running press at its last position, so its
    // target still gets its up and exits.
    if (held) PointerUp(position);
    GameObject* hit = RaycastTop(p);
    position = pressPosition = p;
    held = true;
    press.Reset();
    drag.Reset();
    UpdateHover(hit);
    PointerEventData e = Data(p, hit);
    GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    // All targets are chosen before OnPointerDown runs, since that handler may change the
    // hierarchy. Without a down handler the click handler counts as pressed, so a click-only
    // object can still be clicked.
    Handle<GameObject> pressed = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
    Handle<GameObject> dragTarget = FindHandler<IDragHandler>(hit);
    if (downTarget) {
        e.pointerPress = downTarget;
        Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    // Stored only after the down handlers have run; until then they learn the target from
    // e.pointerPress, set by hand above.
    press = pressed;
    drag = dragTarget;
}

void EventSystem::PointerMove(Vector2 p) {
    if (!held) {
        position = p;
        return;
    }
    if (p == position) return;
    GameObject* hit = RaycastTop(p);
    PointerEventData e = Data(p, hit);
    position = p;
    UpdateHover(hit);
    // Drags go to the object chosen at the press, even when the pointer has since left it.
    if (GameObject* d = drag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(Vector2 p) {
    if (!held) return;
    // Brings drag and hover up to the release point first, so the up event itself normally has a
    // zero delta.
    if (p != position) PointerMove(p);
    GameObject* hit = RaycastTop(p);
    PointerEventData e = Data(p, hit);
    GameObject* pressed = press.Get();
    if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    // Pressed on one button and released on another: the first gets its up, and neither gets a
    // click.
    if (pressed && clickTarget == pressed)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    held = false;
    press.Reset();
    drag.Reset();
    UpdateHover(nullptr);
}

GameObject* EventSystem::Tap(Vector2 screenPoint) {
    GameObject* hit = RaycastTop(screenPoint);
    // Held by handle because the tap may destroy the object; the result is then null.
    Handle<GameObject> keep = hit;
    PointerDown(screenPoint);
    PointerUp(screenPoint);
    return keep.Get();
}

void EventSystem::ProcessInput() {
    Vector2 p(Input::mousePosition());
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    if (down) PointerDown(p);
    else if (held && Input::GetMouseButton(0)) PointerMove(p);  // a press made by a direct call is left alone
    // Not an else branch: a press and release within one frame deliver both down and up, in that
    // order.
    if (up) PointerUp(p);
    if (!held) position = p;
}

// --- paths -----------------------------------------------------------------------------------------

GameObject* FindByHierarchyPath(const std::string& path) {
    auto* w = World::Current();
    if (!w || path.empty()) return nullptr;
    std::string rest = path[0] == '/' ? path.substr(1) : path;
    auto slash = rest.find('/');
    std::string rootName = rest.substr(0, slash);
    for (Scene* s : {&w->ActiveScene(), &w->PersistentScene()})
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->name != rootName) continue;
            // "Root/Child/Leaf" matches a root named Root and looks up "Child/Leaf" below it. If
            // that fails the search goes on, since several roots may share a name.
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform->Find(rest.substr(slash + 1))) return t->gameObject;
        }
    return nullptr;
}

std::string HierarchyPath(const GameObject* obj) {
    std::string path;
    for (const GameObject* g = obj; g; g = g->Parent()) path = g->name + (path.empty() ? "" : "/" + path);
    return path;
}
