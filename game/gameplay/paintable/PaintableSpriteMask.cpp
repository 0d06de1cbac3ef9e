/*
 * Takes the texture from the object's current mask sprite and later replaces that sprite with one
 * built around another texture.
 */
#include "game/gameplay/paintable/PaintableSpriteMask.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"

namespace MossgroveGames {
TexturePtr PaintableSpriteMask::GetSourceTexture() {
    auto* mask = GetComponent<SpriteMask>();
    return mask && mask->sprite ? mask->sprite->texture() : nullptr;
}

void PaintableSpriteMask::ApplyTexture(const TexturePtr& texture) {
    auto* mask = GetComponent<SpriteMask>();
    // The old sprite supplies the new one's rectangle, so a mask without one stays as it is.
    if (!mask || !mask->sprite) return;
    mask->sprite = Sprite::Create(texture, mask->sprite->rect(), {0.5f, 0.5f}, mask->sprite->pixelsPerUnit());
}
}  // namespace MossgroveGames
