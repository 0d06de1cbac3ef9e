/*
 * Fits a root canvas to the screen, gathers the graphics below it and builds their mesh. BuildMesh
 * runs the chain: UpdateLayout sets scale and rect, CollectGraphics lists the graphics with their
 * combined group state, and each visible one adds its geometry. A nested canvas takes its scale
 * and layout width from the root but collects its own subtree. Canvases are registered with
 * UiModule only while enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UiModule::Get().AddCanvas(this); }

void Canvas::OnDisable() {
    if (auto* m = UiModule::Find()) m->RemoveCanvas(this);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// Climbs to the top and keeps the last enabled canvas seen, so a disabled one in between does not
// end the search. With none above, the canvas is its own root.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* g = gameObject ? gameObject->Parent() : nullptr; g; g = g->Parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::IsRootCanvas() const { return rootCanvas() == this; }

float Canvas::layoutWidth() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->layoutWidth();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A 1920 x 1080 window with maxAspect 0.5625 gives a column 607.5 pixels wide.
    return maxAspect > 0 ? std::min(w, h * maxAspect) : w;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    float w = layoutWidth(), h = static_cast<float>(Screen::height());
    // Guards the divisions and logarithms below against a zero or negative reference size.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float lw = std::log(w / referenceResolution.x), lh = std::log(h / referenceResolution.y);
    // With reference 1080 x 1920 and a 540 x 1920 layout, match 0 gives 0.5, match 1 gives 1 and
    // match 0.5 gives about 0.71.
    return std::exp(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

void Canvas::UpdateLayout() {
    auto* rt = rectTransform();
    if (!rt) return;
    if (!IsRootCanvas()) {
        rt->ForceUpdateLayout();
        return;
    }
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float lw = layoutWidth();
    Transform* t = transform();
    Vector3 scale{s, s, 1};
    if (Transform* p = t->parent()) {
        Vector3 ps = p->lossyScale();
        // Cancels the parent's scale so the canvas ends up at s on screen: s 2 under a parent
        // scaled by 4 needs a local 0.5.
        scale = {s / ps.x, s / ps.y, 1};
    }
    if (t->localScale() != scale) t->SetLocalScale(scale);
    Vector3 centre{w * 0.5f, h * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
    // The rect is in canvas units, so pixels are divided by the scale: a 540 pixel column at scale
    // 0.5 is 1080 units wide.
    rt->SetDrivenRect({lw / s, h / s}, {0.5f, 0.5f});
    rt->ForceUpdateLayout();
}

namespace {
struct GroupState {
    float alpha = 1;
    bool raycasts = true;
};

// The state is passed by value, so a group affects its own object and what lies below but not its
// siblings.
void Collect(const GameObject* g, const Canvas* self, GroupState state, std::vector<Canvas::Item>& out) {
    if (!g->activeInHierarchy()) return;
    // One pass sorts the object's components: graphics, groups, a nested canvas.
    Graphic* graphics[8];
    // The first eight graphics need no allocation. The rest go to the vector and are output after
    // them, which keeps component order.
    int graphicCount = 0;
    std::vector<Graphic*> more;
    std::vector<CanvasGroup*> groups;  // rarely any: no allocation then
    for (auto& c : g->GetAllComponents()) {
        Component* raw = c.get();
        if (raw == g->transform) continue;
        if (auto* gr = dynamic_cast<Graphic*>(raw)) {
            if (!gr->IsActiveAndEnabled()) continue;
            if (graphicCount < 8) graphics[graphicCount++] = gr;
            else more.push_back(gr);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(raw)) {
            if (group->enabled()) groups.push_back(group);
        } else if (auto* other = dynamic_cast<Canvas*>(raw); other && other != self && other->enabled()) {
            // Nothing of this object has been output yet, so leaving here drops it and its whole
            // subtree.
            return;  // drawn by that canvas
        }
    }
    // Resets come before any group is applied, so component order does not matter: a 0.5 group
    // ignoring a 0.8 parent gives 0.5, not 0.4.
    for (auto* group : groups)
        if (group->ignoreParentGroups) state = {};
    for (auto* group : groups) {
        state.alpha *= group->alpha;
        state.raycasts = state.raycasts && group->blocksRaycasts;
    }
    for (int i = 0; i < graphicCount; ++i) out.push_back({graphics[i], state.alpha, state.raycasts});
    for (Graphic* gr : more) out.push_back({gr, state.alpha, state.raycasts});
    for (auto& ch : g->Children()) Collect(ch.get(), self, state, out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Item>& out) const {
    if (!gameObject) return;
    // Groups above the canvas count too.
    GroupState state;
    // Starts at the parent because Collect applies the groups on the canvas object itself.
    // Starting at the canvas would count a 0.5 group twice, as 0.25.
    if (GameObject* p = gameObject->Parent()) {
        state.alpha = CanvasGroup::EffectiveAlpha(p);
        state.raycasts = CanvasGroup::AllowsRaycasts(p);
    }
    Collect(gameObject, this, state, out);
}

const UiMesh& Canvas::BuildMesh() {
    lastMesh.Clear();
    UpdateLayout();
    std::vector<Item> items;
    CollectGraphics(items);
    // Fully faded graphics add no geometry, though CollectGraphics still lists them.
    for (auto& it : items)
        if (it.groupAlpha > 0) it.graphic->PopulateMesh(lastMesh, it.groupAlpha);
    return lastMesh;
}
