#pragma once
// A world with a screen of a given size and helpers to build UI in reference units.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

struct Scene {
    World world;
    explicit Scene(int width = 540, int height = 960) {
        Screen::SetSize(width, height);
        Input::Reset();
    }
    ~Scene() { Input::Reset(); }

    Canvas* MakeCanvas(const char* name, int sortingOrder = 0, Transform* parent = nullptr) {
        GameObject* g = CreateUiObject(name, parent);
        auto* c = g->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->UpdateLayout();
        return c;
    }
    // A rect of `size` reference units whose centre sits at `centre`, measured from the parent's
    // lower-left corner.
    static RectTransform* Rect(GameObject* parent, const char* name, Vector2 centre, Vector2 size) {
        GameObject* g = CreateUiObject(name, parent->transform);
        auto* rt = g->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    static Image* Box(GameObject* parent, const char* name, Vector2 centre, Vector2 size, Color c = Color::White()) {
        auto* img = Rect(parent, name, centre, size)->gameObject->AddComponent<Image>();
        img->color = c;
        return img;
    }
    static Button* MakeButton(GameObject* parent, const char* name, Vector2 centre, Vector2 size, int* clicks) {
        auto* img = Box(parent, name, centre, size);
        auto* b = img->gameObject->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Screen pixels of a reference point on a canvas that matches the reference width.
    static Vector2 ToScreen(Canvas* c, Vector2 reference) { return reference * c->scaleFactor(); }
};

}  // namespace uitest
