/*
 * Places UI objects by anchors, pivot, offset and size, and keeps the Transform in step. RectIn
 * and AnchorReference turn these values into a size and a local position; ApplyIn writes the
 * position and hands the resulting rect down to the children. Other code may also move the
 * Transform directly, so Adopt compares it with the position last written and takes a difference
 * over as a new anchored position. Setters therefore adopt first, change a value, then apply. A
 * rect driven by a canvas skips the anchors and leaves its Transform alone.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

RectTransform::RectTransform(const RectTransform& o)
    : ComponentT(o), aMin(o.aMin), aMax(o.aMax), piv(o.piv), anchored(o.anchoredPosition()), delta(o.delta) {}
// (the parent cache starts empty: a copy has a parent of its own)

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->AddComponent<RectTransform>();
    return g;
}

Rect RectTransform::ParentRect() const {
    const GameObject* p = gameObject ? gameObject->Parent() : nullptr;
    if (!p) return {};
    // The cached rect counts only while the parent is the same object; a reparented element looks
    // it up again.
    RectTransform* prt = parentSeen == p ? parentRect.Get() : nullptr;
    if (!prt) {
        prt = p->GetComponent<RectTransform>();
        parentSeen = p;
        parentRect = prt;
    }
    return prt ? prt->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 size = delta;
    // A parent 800 wide with anchors 0 and 1 and a delta of -20 gives 780. Pivot 0.5 then puts the
    // left edge at -390, as the rect is measured from the pivot.
    if (!drivenByCanvas) size += parentRect.size() * (aMax - aMin);
    return {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectIn(drivenByCanvas ? Rect{} : ParentRect()); }

namespace {
Vector2 AnchorReference(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pivot) {
    Vector2 lo = parent.min() + parent.size() * aMin;
    Vector2 hi = parent.min() + parent.size() * aMax;
    // The pivot picks the point between the two anchors: with a parent from -400 to 400, anchors
    // 0.25 and 0.75 lie at -200 and 200, and pivot 0.5 gives 0.
    return lo + (hi - lo) * pivot;
}
}  // namespace

void RectTransform::Adopt() const {
    // Before the first apply there is no written position to compare with, so nothing is adopted.
    if (!applied || drivenByCanvas || !transform()) return;
    Vector2 local(transform()->localPosition());
    if (local == appliedLocal) return;
    // Measured from the current parent's anchors: a move to another parent that kept the world
    // position keeps it.
    anchored = local - AnchorReference(ParentRect(), aMin, aMax, piv);
    appliedLocal = local;
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchored;
}

void RectTransform::Apply(bool children) { ApplyIn(drivenByCanvas ? Rect{} : ParentRect(), children); }

void RectTransform::ApplyIn(const Rect& parentRect, bool children) {
    Transform* t = transform();
    if (!t) return;
    if (!drivenByCanvas) {
        Vector3 p = t->localPosition();
        if (applied && Vector2(p) != appliedLocal)  // moved from outside: measure it from the anchors
            anchored = Vector2(p) - AnchorReference(parentRect, aMin, aMax, piv);
        Vector2 local = AnchorReference(parentRect, aMin, aMax, piv) + anchored;
        // Written only when x or y differs, and z is kept, since layout has no say in depth.
        if (p.x != local.x || p.y != local.y) t->SetLocalPosition({local.x, local.y, p.z});
        appliedLocal = local;
        applied = true;
    }
    if (!children || !gameObject) return;
    Rect own = RectIn(parentRect);
    for (auto& ch : gameObject->Children())
        if (auto* rt = ch->GetComponent<RectTransform>()) rt->ApplyIn(own, true);
}

void RectTransform::ForceUpdateLayout() { Apply(true); }

void RectTransform::SetDrivenRect(Vector2 size, Vector2 pivotPoint) {
    drivenByCanvas = true;
    bool changed = delta != size || piv != pivotPoint;
    delta = size;
    piv = pivotPoint;
    aMin = aMax = {0.5f, 0.5f};
    // Children are laid out again only when size or pivot changed, so repeating the same values
    // costs little.
    Apply(changed);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Must come before the change: an outside move has to be measured from the old anchors, and
    // Apply would measure it from the new ones. The other setters follow the same order.
    Adopt();
    aMin = v;
    Apply(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Adopt();
    aMax = v;
    Apply(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Adopt();
    aMin = min;
    aMax = max;
    Apply(true);
}
void RectTransform::SetPivot(Vector2 v) {
    Adopt();
    piv = v;
    Apply(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Adopt();
    anchored = v;
    // Moving leaves the rect's size and pivot as they are, so the children's local positions still
    // hold.
    Apply(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Adopt();
    delta = v;
    Apply(true);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - delta * piv; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + delta * (Vector2(1) - piv); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 shift = v - offsetMin();
    // Keeps the upper right corner in place. With size 100, pivot 0.5 and position 0, moving the
    // lower offset from -50 to -30 gives size 80 and position 10, and the upper offset stays 50.
    // The call to offsetMin() above has already adopted any outside move.
    delta -= shift;
    anchored += shift * (Vector2(1) - piv);
    Apply(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 shift = v - offsetMax();
    delta += shift;
    anchored += shift * piv;
    Apply(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Rect pr = drivenByCanvas ? Rect{} : ParentRect();
    Vector2 d = delta;
    // Solves the size formula of RectIn for delta: 300 wide in a stretched parent of 800 needs
    // -500.
    d[i] = size - pr.size()[i] * (aMax[i] - aMin[i]);
    SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = rect();
    Transform* t = transform();
    // Goes round the rect from the lower left by way of the upper left. ContainsScreenPoint needs
    // neighbours in sequence, as it walks the edges from corner to corner.
    Vector3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i) corners[i] = t ? t->TransformPoint(local[i]) : local[i];
}

Vector2 RectTransform::WorldCenter() const {
    Rect r = rect();
    Vector3 c(r.center(), 0);
    return Vector2(transform() ? transform()->TransformPoint(c) : c);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    Transform* t = transform();
    if (!t) return screenPoint;
    return Vector2(t->InverseTransformPoint({screenPoint, 0}));
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Rect r = rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Inside the four world corners (any rotation and scale), without inverting the matrix.
    Vector3 c[4];
    GetWorldCorners(c);
    // Scaled to nothing (a popup shrunk to 0): every edge test below would read "on the edge".
    Vector2 u(c[1] - c[0]), v(c[3] - c[0]);
    if (u.x * v.y - u.y * v.x == 0) return false;
    float sign = 0;
    // The point is inside when it lies on the same side of all four edges. Either side will do, so
    // a mirrored rect, whose corners run the other way round, works as well.
    for (int i = 0; i < 4; ++i) {
        Vector2 a(c[i]), b(c[(i + 1) % 4]);
        float cross = (b.x - a.x) * (screenPoint.y - a.y) - (b.y - a.y) * (screenPoint.x - a.x);
        if (cross == 0) continue;  // on the edge: inside
        if (sign == 0) sign = cross;
        else if ((cross > 0) != (sign > 0)) return false;
    }
    return true;
}
