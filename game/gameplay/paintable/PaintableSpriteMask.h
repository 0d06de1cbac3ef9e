#pragma once
// Paints the picture of the sprite mask on the same object, so painting reveals or hides what the
// mask clips; the mask takes the working copy as a new sprite with the old sprite's rectangle and
// pixels per unit, pivot at the centre.
#include "game/gameplay/paintable/PaintableObject.h"

namespace MossgroveGames {
class PaintableSpriteMask : public ComponentT<PaintableSpriteMask, PaintableObject> {
protected:
    TexturePtr GetSourceTexture() override;
    void ApplyTexture(const TexturePtr& texture) override;
};
}  // namespace MossgroveGames
