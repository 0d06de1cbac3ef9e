#pragma once
// Paints the main texture of the mesh renderer's material on the same object. The renderer's own
// material instance takes the working copy, so other renderers sharing the material stay as they were.
#include "game/gameplay/paintable/PaintableObject.h"

namespace MossgroveGames {
class PaintableMesh : public ComponentT<PaintableMesh, PaintableObject> {
protected:
    TexturePtr GetSourceTexture() override;
    void ApplyTexture(const TexturePtr& texture) override;
};
}  // namespace MossgroveGames
