/*
 * Detaches children from the end, so a removal never shifts an index still to be visited.
 */
#include "game/toolkit/SystemItemExtrator.h"

#include "engine/core/Transform.h"

void SystemItemExtrator::Awake() {
    Transform* t = transform();
    for (int i = t->childCount() - 1; i >= 0; --i) t->GetChild(i)->SetParent(nullptr);
}
