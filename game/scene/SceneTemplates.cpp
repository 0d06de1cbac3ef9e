/*
 * Stores each template and returns a plain pointer to it.
 */
#include "game/scene/SceneTemplates.h"

GameObject* SceneTemplates::Keep(std::unique_ptr<GameObject> tpl) {
    owned.push_back(std::move(tpl));
    return owned.back().get();
}
