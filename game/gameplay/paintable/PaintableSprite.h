#pragma once
// Paints the picture of the sprite renderer on the same object; the renderer shows the working
// copy as a new sprite with the old sprite's rectangle and pixels per unit, pivot at the centre.
#include "game/gameplay/paintable/PaintableObject.h"

namespace MossgroveGames {
class PaintableSprite : public ComponentT<PaintableSprite, PaintableObject> {
protected:
    TexturePtr GetSourceTexture() override;
    void ApplyTexture(const TexturePtr& texture) override;
};
}  // namespace MossgroveGames
