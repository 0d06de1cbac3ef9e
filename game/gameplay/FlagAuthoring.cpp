/*
 * Numbers a level's colour elements, inactive ones included, so that later ones sort behind
 * earlier ones, and copies each sprite colour into correctColor.
 */
#include "game/gameplay/FlagAuthoring.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/FlagPaintColor.h"

namespace FlagAuthoring {
void UpdateColorAndOrder(GameObject& level) {
    int k = 0;
    for (FlagPaintColor* paint : level.GetComponentsInChildren<FlagPaintColor>(true)) {
        if (paint->gameObject->name != COLOR_BASE_NAME) {
            if (auto* sr = paint->GetComponent<SpriteRenderer>()) {
                sr->sortingOrder = -k;
                paint->correctColor = sr->color;
            }
        }
        // Skipped elements use up a number too: with the base second of three, the others get 0
        // and -2.
        ++k;
    }
}

}  // namespace FlagAuthoring
