#include "engine/ui/Canvas.h"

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

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* g = gameObject ? gameObject->Parent() : nullptr; g; g = g->Parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float lw = std::log(w / referenceResolution.x), lh = std::log(h / referenceResolution.y);
    return std::exp(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

void Canvas::UpdateLayout() {
    auto* rt = rectTransform();
    if (!rt) return;
    if (!isRootCanvas()) {
        rt->ForceUpdateLayout();
        return;
    }
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Transform* t = transform();
    Vector3 scale{s, s, 1};
    if (Transform* p = t->parent()) {
        Vector3 ps = p->lossyScale();
        scale = {s / ps.x, s / ps.y, 1};
    }
    if (t->localScale() != scale) t->SetLocalScale(scale);
    Vector3 centre{w * 0.5f, h * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
    rt->SetDrivenRect({w / s, h / s}, {0.5f, 0.5f});
    rt->ForceUpdateLayout();
}

namespace {
void Collect(const GameObject* g, const Canvas* self, std::vector<Graphic*>& out) {
    if (!g->activeInHierarchy()) return;
    for (auto& c : g->GetAllComponents()) {
        if (auto* other = dynamic_cast<Canvas*>(c.get()); other && other != self && other->enabled()) return;
    }
    for (auto& c : g->GetAllComponents())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->isActiveAndEnabled()) out.push_back(gr);
    for (auto& ch : g->Children()) Collect(ch.get(), self, out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    if (gameObject) Collect(gameObject, this, out);
}

const UiMesh& Canvas::BuildMesh() {
    lastMesh.Clear();
    UpdateLayout();
    std::vector<Graphic*> graphics;
    CollectGraphics(graphics);
    for (auto* g : graphics) {
        float a = CanvasGroup::EffectiveAlpha(g->gameObject);
        if (a <= 0) continue;
        g->PopulateMesh(lastMesh, a);
    }
    return lastMesh;
}
