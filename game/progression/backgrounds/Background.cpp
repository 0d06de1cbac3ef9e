#include "game/progression/backgrounds/Background.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

SpriteRenderer* Background::View() {
    auto* view = GetComponent<SpriteRenderer>();
    if (!view) view = gameObject->AddComponent<SpriteRenderer>();
    return view;
}

void Background::OnEnable() {
    if (picture.empty()) return;
    SpriteRenderer* view = View();
    if (view->sprite) return;
    TexturePtr t = Texture::Load(picture);
    if (!t) {
        Debug::LogWarning("Background " + data.countryName + ": its picture " + picture +
                          " cannot be read (rebuild the content pack); the sky colour shows instead");
        return;
    }
    t->Compact();  // opaque art keeps three channels
    t->name = picture;
    view->sprite = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f}, pixelsPerUnit);
    view->sprite->name = picture;
    LateUpdate();
}

void Background::OnDisable() {
    if (auto* view = GetComponent<SpriteRenderer>()) view->sprite = nullptr;  // the texture goes with it
}

void Background::LateUpdate() {
    auto* view = GetComponent<SpriteRenderer>();
    if (!cover || !view || !view->sprite) return;
    Vector3 c = cover->transform()->position();
    transform()->SetPosition({c.x, c.y, 0});
    Vector2 size = view->sprite->size();
    float viewH = 2 * cover->orthographicSize, viewW = viewH * cover->aspect();
    float s = std::max({viewW / size.x, viewH / size.y});
    transform()->SetLocalScale({s, s, 1});
}

size_t Background::LoadedBytes() const {
    auto* view = GetComponent<SpriteRenderer>();
    return view && view->sprite && view->sprite->texture() ? view->sprite->texture()->StoredBytes() : 0;
}

void Background::OnCloned(const CloneMap& map) { map.RemapInPlace(cover); }
