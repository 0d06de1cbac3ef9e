/*
 * Picks a material from the object's mesh or line renderer, unless one is set, and runs an endless
 * offset tween on it.
 */
#include "game/gameplay/MaterialDynamicOffset.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

void MaterialDynamicOffset::Start() {
    if (!_material) {
        if (auto* mesh = GetComponent<MeshRenderer>()) _material = mesh->material();
        else if (auto* line = GetComponent<LineRenderer>()) _material = line->sharedMaterial;
    }
    if (!_material) return;
    MaterialPtr m = _material;
    m->mainTextureOffset = {0, 0};
    // The distance is a whole number of texture widths, so on a repeating texture the jump back to
    // 0 does not show.
    Tween::To([m] { return m->mainTextureOffset; }, [m](Vector2 v) { m->mainTextureOffset = v; },
              Vector2{SCROLL_DISTANCE, 0}, SCROLL_TIME)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetLink(this);
}
