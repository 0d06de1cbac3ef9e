/*
 * Lets PaintableObject read and replace the texture through the renderer's material.
 */
#include "game/gameplay/paintable/PaintableMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace MossgroveGames {
TexturePtr PaintableMesh::GetSourceTexture() {
    auto* mr = GetComponent<MeshRenderer>();
    // The shared material is checked first, so material() is called only when one is set; a null
    // result makes Init stop.
    return mr && mr->sharedMaterial() ? mr->material()->mainTexture : nullptr;
}

void PaintableMesh::ApplyTexture(const TexturePtr& texture) {
    auto* mr = GetComponent<MeshRenderer>();
    if (!mr || !mr->sharedMaterial()) return;
    mr->material()->mainTexture = texture;
}
}  // namespace MossgroveGames
