#pragma once
// Small layout helpers shared by the scene's interface builders.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace SceneUi {
// A rect placed by one anchor point, pivot in its middle, `pos` from the anchor.
inline RectTransform* Place(GameObject* g, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Fills the parent, `inset` in from every edge.
inline void Stretch(GameObject* g, Vector2 inset = {0, 0}) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin(inset);
    rt->SetOffsetMax(-inset);
}
}  // namespace SceneUi
