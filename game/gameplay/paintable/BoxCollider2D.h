#pragma once
// A rectangle in the object's local plane: the area a paintable accepts the finger in. There is
// no physics here; only its world box and point test are needed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace MossgroveGames {
class BoxCollider2D : public ComponentT<BoxCollider2D> {
public:
    Vector2 offset{0, 0};  // local units, centre of the box from the object's origin
    Vector2 size{1, 1};    // local units, >= 0

    // World box around the transformed rectangle (z = 0 extent).
    Bounds bounds() const;
    // Inside or on the edge of bounds() in x and y.
    bool OverlapPoint(Vector2 world) const;
};
}  // namespace MossgroveGames
