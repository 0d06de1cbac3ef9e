#pragma once
// Small layout helpers shared by the scene's interface builders.
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/SceneLayout.h"

namespace SceneUi {
inline constexpr Color INK{0.11f, 0.21f, 0.34f, 1};    // the dark blue of every caption
inline constexpr Color GREEN{0.2f, 0.72f, 0.38f, 1};  // ticks and the buttons that go on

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

// A full-screen popup whose content keeps to the band between the custom top banner and the bottom
// MREC: the whole popup moved to the band's middle and drawn at the scale that fits
// `contentHeight` there; its dim reaches past the screen every way so it still covers it all.
inline void FitBetweenTopBannerAndMrec(GameObject* popup, float contentHeight) {
    auto* rt = popup->GetComponent<RectTransform>();
    constexpr float B = SceneLayout::COLUMN_BLEED;
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({-B, -B + SceneLayout::MREC_BAND_SHIFT});
    rt->SetOffsetMax({B, B + SceneLayout::MREC_BAND_SHIFT});
    float s = SceneLayout::MrecBandScale(contentHeight);
    popup->transform->SetLocalScale({s, s, 1});
}

inline Image* Picture(GameObject* g, SpritePtr s, Color c = Color::White()) {
    auto* img = g->AddComponent<Image>();
    img->sprite = std::move(s);
    img->color = c;
    return img;
}

// A centred caption that shrinks to fit its box; `title` picks the title font.
inline Text* Label(Transform* parent, const char* name, const std::string& text, int size, Vector2 pos, Vector2 box,
                   Color color = INK, bool title = true) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {0.5f, 0.5f}, pos, box);
    auto* t = g->AddComponent<Text>();
    t->font = title ? Font::Title() : Font::Body();
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size / 2;
    t->resizeTextMaxSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    t->SetText(text);
    return t;
}
}  // namespace SceneUi
