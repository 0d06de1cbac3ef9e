#pragma once
// Shows a texture of the pack on the sprite renderer and/or UI image of its object, loaded through
// the catalogue list on the same object each time it is enabled (at once once loaded).
#include "engine/content/ContentReference.h"
#include "engine/core/Component.h"

class AddresableProperty;
class Image;
class SpriteRenderer;

class SpriteAutoLoader : public ComponentT<SpriteAutoLoader> {
public:
    ContentReference asset;  // a texture

    AddresableProperty* addresableProperty = nullptr;  // looked up on this object
    SpriteRenderer* spriteRenderer = nullptr;          // may be absent
    Image* image = nullptr;                            // may be absent

    // A new sprite of the whole texture, centred, on whichever of the two is present.
    void LoadSprite();
    void Show();  // looks the components up again, then LoadSprite
    void Hide();  // looks the components up again and clears their sprites

protected:
    void Awake() override { LookUp(); }
    void OnEnable() override { LoadSprite(); }

private:
    void LookUp();
};
