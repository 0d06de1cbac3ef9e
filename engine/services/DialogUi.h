#pragma once
// The pieces the stand-ins' own dialogs (the review prompt, the consent form) are made of: a
// persistent top-most canvas, a modal shade, centred cards, fills and best-fit labels, on the
// 1080-wide reference.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace DialogUi {

// Centred in its parent.
inline RectTransform* Place(GameObject* g, Vector2 pos, Vector2 size) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

inline Image* Fill(GameObject* g, Color c, SpritePtr sprite = nullptr) {
    auto* img = g->AddComponent<Image>();
    img->color = c;
    img->sprite = std::move(sprite);
    return img;
}

inline Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Vector2 pos, Vector2 box,
                   Color color, bool title, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* g = CreateUiObject(name, parent->transform);
    Place(g, pos, box);
    auto* t = g->AddComponent<Text>();
    t->font = title ? Font::Title() : Font::Body();
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size / 3;
    t->resizeTextMaxSize = size;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    t->SetText(text);
    return t;
}

// The dialog's canvas, made once in the current world's persistent scene; null without a world.
inline GameObject* PersistentRoot(const char* name, int sortingOrder) {
    World* world = World::Current();
    if (!world) return nullptr;
    for (GameObject* g : world->PersistentScene().GetRootGameObjects())
        if (g->name == name) return g;
    GameObject* root = CreateUiObject(name);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    DontDestroyOnLoad(root);
    return root;
}

// A full-screen shade that takes every tap until the dialog is answered.
inline GameObject* ModalShade(GameObject* root, Color color) {
    GameObject* shade = CreateUiObject("Shade", root->transform);
    auto* srt = shade->GetComponent<RectTransform>();
    srt->SetAnchors({0, 0}, {1, 1});
    srt->SetOffsetMin({0, 0});
    srt->SetOffsetMax({0, 0});
    Fill(shade, color);
    return shade;
}

}  // namespace DialogUi
