#include "game/progression/backgrounds/Background.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/content/PictureReadAhead.h"

namespace {
constexpr const char* EDGE_LEFT = "EdgeLeft";
constexpr const char* EDGE_RIGHT = "EdgeRight";

SpriteRenderer* EdgeOf(GameObject* g, const char* name) {
    Transform* t = g->transform->Find(name);
    return t ? t->gameObject->GetComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

SpriteRenderer* Background::View() {
    auto* view = GetComponent<SpriteRenderer>();
    if (!view) view = gameObject->AddComponent<SpriteRenderer>();
    return view;
}

void Background::OnEnable() {
    if (picture.empty()) return;
    SpriteRenderer* view = View();
    if (view->sprite) return;
    // Its size now, its pixels decoded by a worker until it is first drawn (in the next frame).
    TexturePtr t = PictureReadAhead::Deferred(picture, picture, nullptr, PictureReadAhead::Turn::Next);
    if (!t) {
        Debug::LogWarning("Background " + data.countryName + ": its picture " + picture +
                          " cannot be read (rebuild the content pack); the sky colour shows instead");
        return;
    }
    t->name = picture;  // opaque art keeps three channels (the pack's pictures are compacted as read)
    float w = float(t->width()), h = float(t->height());
    view->sprite = Sprite::Create(t, Rect(0, 0, w, h), {0.5f, 0.5f}, pixelsPerUnit);
    view->sprite->name = picture;
    // A window wider than the picture: its outermost columns, stretched, carry the sky and the
    // ground on to the window's sides, so the landmark stays whole in the middle.
    struct Edge {
        const char* name;
        float column;
    };
    for (const Edge& e : {Edge{EDGE_LEFT, 1}, Edge{EDGE_RIGHT, w - 2}}) {
        SpriteRenderer* edge = EdgeOf(gameObject, e.name);
        if (!edge) {
            GameObject* g = GameObject::Create(e.name, transform());
            edge = g->AddComponent<SpriteRenderer>();
        }
        edge->sortingOrder = view->sortingOrder;
        edge->sprite = Sprite::Create(t, Rect(std::max(0.0f, e.column), 0, 1, h), {0.5f, 0.5f}, pixelsPerUnit);
        edge->gameObject->SetActive(false);
    }
    LateUpdate();
}

void Background::OnDisable() {
    if (auto* view = GetComponent<SpriteRenderer>()) view->sprite = nullptr;  // the texture goes with it
    for (const char* name : {EDGE_LEFT, EDGE_RIGHT})
        if (SpriteRenderer* edge = EdgeOf(gameObject, name)) edge->sprite = nullptr;
}

// The picture fills the view's height (on a phone taller than it, its sides are cut a little);
// on a wider window the edge strips fill the sides.
void Background::LateUpdate() {
    auto* view = GetComponent<SpriteRenderer>();
    if (!cover || !view || !view->sprite) return;
    Vector3 c = cover->transform()->position();
    transform()->SetPosition({c.x, c.y, 0});
    Vector2 size = view->sprite->size();
    float viewH = 2 * cover->orthographicSize, viewW = viewH * cover->aspect();
    float s = viewH / size.y;
    transform()->SetLocalScale({s, s, 1});
    float side = (viewW / s - size.x) / 2;  // local units each side left uncovered
    for (const char* name : {EDGE_LEFT, EDGE_RIGHT}) {
        SpriteRenderer* edge = EdgeOf(gameObject, name);
        if (!edge || !edge->sprite) continue;
        bool needed = side > 0;
        if (edge->gameObject->activeSelf() != needed) edge->gameObject->SetActive(needed);
        if (!needed) continue;
        float sign = name == EDGE_LEFT ? -1.0f : 1.0f;
        float width = side + 0.01f;  // a hair over the seam
        edge->transform()->SetLocalPosition({sign * (size.x + width) / 2 - sign * 0.005f, 0, 0});
        edge->transform()->SetLocalScale({width / edge->sprite->size().x, 1, 1});
    }
}

size_t Background::LoadedBytes() const {
    auto* view = GetComponent<SpriteRenderer>();
    return view && view->sprite && view->sprite->texture() ? view->sprite->texture()->StoredBytes() : 0;
}

void Background::OnCloned(const CloneMap& map) { map.RemapInPlace(cover); }
