/*
 * Takes the texture from the object's current sprite and later replaces that sprite with one built
 * around another texture.
 */
#include "game/gameplay/paintable/PaintableSprite.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace MossgroveGames {
TexturePtr PaintableSprite::GetSourceTexture() {
    auto* sr = GetComponent<SpriteRenderer>();
    return sr && sr->sprite ? sr->sprite->texture() : nullptr;
}

void PaintableSprite::ApplyTexture(const TexturePtr& texture) {
    auto* sr = GetComponent<SpriteRenderer>();
    // The old sprite supplies the new one's rectangle, so without it nothing changes.
    if (!sr || !sr->sprite) return;
    sr->sprite = Sprite::Create(texture, sr->sprite->rect(), {0.5f, 0.5f}, sr->sprite->pixelsPerUnit());
}
}  // namespace MossgroveGames
