/*
 * Turns a texture asset into a sprite and puts it on the components found on the same object.
 * Awake looks those up and OnEnable starts the load; Show and Hide repeat the lookup, so they also
 * see components added since. The catalogue component does the loading and hands its result to a
 * callback, which builds the sprite.
 */
#include "game/content/SpriteAutoLoader.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/content/AddresableProperty.h"
#include "game/content/TextureAsset.h"

void SpriteAutoLoader::LookUp() {
    addresableProperty = GetComponent<AddresableProperty>();
    spriteRenderer = GetComponent<SpriteRenderer>();
    image = GetComponent<Image>();
}

void SpriteAutoLoader::LoadSprite() {
    // Components added after this one were not there when it woke.
    if (!addresableProperty || (!spriteRenderer && !image)) LookUp();
    if (!addresableProperty) {
        Debug::LogWarning("SpriteAutoLoader: no AddresableProperty on " + gameObject->name + "; add one beside it");
        return;
    }
    // The callback can outlive this component, so it holds a handle it can test instead of the
    // bare this pointer.
    Handle<SpriteAutoLoader> self(this);
    addresableProperty->LoadAsset(
        asset,
        [self](Object* loaded) {
            if (!self) return;
            auto* tex = dynamic_cast<TextureAsset*>(loaded);
            if (!tex) {
                Debug::LogWarning("SpriteAutoLoader: " + self->asset.key + " is not a texture; nothing shown on " +
                                  self->gameObject->name);
                return;
            }
            const TexturePtr& t = tex->texture;
            // The rectangle is in pixels: a texture of 64 by 32 gives (0, 0, 64, 32).
            SpritePtr sprite = Sprite::Create(t, Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())),
                                              {0.5f, 0.5f}, Sprite::DEFAULT_PIXELS_PER_UNIT);
            if (self->spriteRenderer) self->spriteRenderer->sprite = sprite;
            if (self->image) self->image->sprite = sprite;
        },
        -1);
}

void SpriteAutoLoader::Show() {
    LookUp();
    LoadSprite();
}

void SpriteAutoLoader::Hide() {
    LookUp();
    if (spriteRenderer) spriteRenderer->sprite = nullptr;
    if (image) image->sprite = nullptr;
}
