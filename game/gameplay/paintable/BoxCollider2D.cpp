/*
 * Transforms the rectangle's four corners and wraps them in an axis-aligned world box, which the
 * point test uses too. On a rotated object that box is larger than the rectangle, so points just
 * outside a slanted edge also count as inside.
 */
#include "game/gameplay/paintable/BoxCollider2D.h"

#include "engine/core/Transform.h"

namespace MossgroveGames {
Bounds BoxCollider2D::bounds() const {
    const Transform* t = transform();
    Vector2 h = size * 0.5f;
    Vector3 corners[4] = {{offset.x - h.x, offset.y - h.y, 0}, {offset.x + h.x, offset.y - h.y, 0},
                          {offset.x + h.x, offset.y + h.y, 0}, {offset.x - h.x, offset.y + h.y, 0}};
    Vector3 first = t->TransformPoint(corners[0]);
    Bounds b(Vector3(first.x, first.y, 0), Vector3(0, 0, 0));
    for (int i = 1; i < 4; ++i) {
        Vector3 w = t->TransformPoint(corners[i]);
        b.Encapsulate({w.x, w.y, 0});
    }
    return b;
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
    Bounds b = bounds();
    Vector3 lo = b.min(), hi = b.max();
    return world.x >= lo.x && world.x <= hi.x && world.y >= lo.y && world.y <= hi.y;
}
}  // namespace MossgroveGames
